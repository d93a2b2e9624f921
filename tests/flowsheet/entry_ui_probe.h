// Test access to the main window's dosing and entry handlers, and a fixture that shows the window active on the Enter
// Information tab with start-up complete.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <memory>
#include <ostream>

#include "common/ShortDate.h"
#include "common/widgets/WQCtrls.h"
#include "flowsheet/fAnticoagulator.h"
#include "support/ScriptedMessageBoxes.h"
#include "window_fixture.h"

struct TfrmZavuruzoredazEntryProbe {
    TfrmZavuruzoredaz &w;

    TPatientState &state() { return w.m_state; }
    void setLoadStage(int stage) { w.LoadStage = stage; }
    bool tabletWarningShown() const { return w.TabletWarningShown; }
    bool doseWarningShown() const { return w.DoseWarningShown; }

    // What start-up runs.
    void LoadDosingFromLastEntry() { w.LoadDosingFromLastEntry(); }
    void btnNEntryClick() { w.btnNEntryClick(); }
    // What the preferences area and the accessibility set-up run.
    void ResetPillStrengthForNewClinic() { w.ResetPillStrengthForNewClinic(); }
    void SetDosingTabOrders() { w.SetDosingTabOrders(); }

    template <typename T = QWidget> T *find(const char *name) const
    {
        T *widget = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

// The window shown and active on the Enter Information tab, start-up
// complete (LoadStage 99), today pinned to 03/15/26, and every message box
// answered from `boxes` (a box nobody scripted fails the test).
class EntryUiTest : public WindowTest<TfrmZavuruzoredazEntryProbe> {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        chooseClinic();
        find<QTabWidget>("pcMain")->setCurrentWidget(find("tsInfo"));
        showActiveAfterStartup();
    }
    // The window goes while its message boxes are still answered from `boxes`.
    void TearDown() override
    {
        WindowTest::TearDown();
        window.reset();
    }

    QLineEdit *edit(const char *name) { return find<QLineEdit>(name); }
    QString label(const char *name) { return find<QLabel>(name)->text(); }
    void click(const char *button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    void showInfoPage(const char *page) { find<QTabWidget>("pcInfo")->setCurrentWidget(find(page)); }
    // Moves the focus into the box (leaving the one that had it, as a user
    // would), selects its text and types keys into it one by one.
    void typeInto(const char *name, const QString &keys)
    {
        QLineEdit *box = edit(name);
        box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(box->hasFocus()) << name;
        box->selectAll();
        QTest::keyClicks(box, keys);
    }
    // The start-up loading of the dosing from a last flow-sheet entry line,
    // done as start-up does it (before LoadStage 99).
    void loadLastEntry(const QString &line)
    {
        probe.setLoadStage(70);
        probe.state().FlowsheetLines = {line};
        probe.LoadDosingFromLastEntry();
        probe.setLoadStage(99);
    }

    ScriptedMessageBoxes boxes;
};

// The box as the test expects to see it.
inline void ExpectBox(const ShownMessageBox &box, const QString &text, const QString &caption, int flags)
{
    EXPECT_EQ(box.text.toStdString(), text.toStdString());
    EXPECT_EQ(box.caption.toStdString(), caption.toStdString());
    EXPECT_EQ(box.flags, flags);
}
