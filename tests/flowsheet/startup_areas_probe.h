// Test access to the main window's start-up pieces: the members the area tests call, and its controls by name.
#pragma once

#include <QCoreApplication>
#include <QGraphicsPolygonItem>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QWidget>
#include <functional>

#include <vector>

#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/fINRChart.h"
#include "flowsheet/mHeader.h"

struct TfrmZavuruzoredazProbe {
    TfrmZavuruzoredaz &w;

    TPatientState &state() { return w.m_state; }
    // The INR chart the window composes.
    TINRChart &chart() const { return *w.inrChart(); }
    void setLoadStage(int stage) { w.LoadStage = stage; }
    int loadStage() const { return w.LoadStage; }
    void hookUserExit(QWidget *box, std::function<void()> onExit) { w.hookUserExit(box, std::move(onExit)); }

    QString LoadFlowsheet(const QStringList &lines) { return w.LoadFlowsheet(lines); }
    void AddINRPoint(const QString &v, const QString &x, const QString &d, bool flag) { w.AddINRPoint(v, x, d, flag); }
    void LoadOutsideINRs(const QStringList &lines) { w.LoadOutsideINRs(lines); }
    // Lets the chart's deferred rebuild of labels and marks run.
    void settleChart() { QCoreApplication::processEvents(); }
    bool chartRefreshPending() const { return chart().refreshPending(); }
    QString serINRGetMarkText(int j) const { return w.serINRGetMarkText(j); }
    // The texts of the mark items above the points, in point order.
    QStringList markItemTexts() const
    {
        QStringList texts;
        for (const auto *mark : chart().markItems())
            texts << mark->text();
        return texts;
    }
    std::vector<QGraphicsSimpleTextItem *> markItems() const { return chart().markItems(); }
    void SetINRChartTitle(const QString &goal) { w.SetINRChartTitle(goal); }
    // The title item as the chart renders it.
    QGraphicsTextItem *renderedChartTitle() const { return chart().titleItem(); }
    // The chart's stretch of time and the clinician's moves along it.
    TTimeWindow inrWindow() const { return chart().shownWindow(); }
    TTimeWindow wholeINRHistory() const { return chart().wholeHistory(); }
    void layoutINRChart() { chart().layout(); }
    void zoomINRChart(double factor, double anchor) { chart().zoom(factor, anchor); }
    void scrollINRChart(double share) { chart().scroll(share); }
    void showWholeINRHistory() { chart().showWholeHistory(); }
    void showLatestINRs() { chart().showLatest(); }
    void showINRWindow(const TTimeWindow &window) { chart().showWindow(window); }
    // The arrows of values beyond the INR axis, one slot per point (nullptr: none).
    std::vector<QGraphicsPolygonItem *> offScaleMarkers() const { return chart().offScaleMarkers(); }
    const std::vector<TINRPoint> &inrPoints() const { return chart().points(); }
    // The grid's row selection (rows from 1) and "&Switch".
    void stgACSelectCell(int column, int row) { w.stgACSelectCell(column, row); }
    void btnSwitchClick() { w.btnSwitchClick(); }
    void ColorLastINR() { w.ColorLastINR(); }
    void ToggleDemVisible() { w.ToggleDemVisible(); }
    void ShowPercentInGoal(const QString &line) { w.ShowPercentInGoal(line); }
    void ShowShowRate(const QString &line) { w.ShowShowRate(line); }

    void LoadIndications() { w.LoadIndications(); }
    void LoadIndicationFromRecord(const QString &text, const QString &code) { w.LoadIndicationFromRecord(text, code); }
    void btnCUpdateClick() { w.btnCUpdateClick(); }
    void LoadBridging(const QString &line) { w.LoadBridging(line); }
    void LoadNoDrawDays(const QString &digits) { w.LoadNoDrawDays(digits); }

    void LoadDosingFromLastEntry() { w.LoadDosingFromLastEntry(); }
    void LoadSuggestedDosing(float strength) { w.LoadSuggestedDosing(strength); }

    void btnNEntryClick() { w.btnNEntryClick(); }
    void PrefillOutsideLab() { w.PrefillOutsideLab(); }
    void ResumeTempSave() { w.ResumeTempSave(); }

    void LoadNextDrawPickers() { w.LoadNextDrawPickers(); }
    QTime lastAcceptedTime() const { return w.LastAcceptedTime; }
    void ApplyEncounterFiling() { w.ApplyEncounterFiling(); }

    // Patient preferences and the header save.
    void SetDiagnosisLookup(TfrmZavuruzoredaz::TDiagnosisLookup lookup) { w.SetDiagnosisLookup(std::move(lookup)); }
    THeaderSave HeaderSave() const { return w.HeaderSave(); }
    void setIsNewPatient(int value) { w.m_state.IsNewPatient = value; }
    void setUseICD10(bool value) { w.UseICD10 = value; }

    template <typename T = QWidget> T *find(const char *name) const
    {
        return w.findChild<T *>(QString::fromLatin1(name));
    }
};
