// Test access to the main window's complications page and next-draw group, and a fixture that shows the window active
// with start-up complete, today pinned to 03/15/26 (a Sunday) and every message box scripted.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QTest>
#include <QTime>
#include <QWidget>

#include <memory>
#include <ostream>

#include "common/ShortDate.h"
#include "common/widgets/WQCtrls.h"
#include "flowsheet/fAnticoagulator.h"
#include "support/ScriptedMessageBoxes.h"

struct TfrmZavuruzoredazVisitProbe {
    TfrmZavuruzoredaz &w;

    TPatientState &state() { return w.m_state; }
    void setLoadStage(int stage) { w.LoadStage = stage; }
    QTime lastAcceptedTime() const { return w.LastAcceptedTime; }
    bool CheckDrawDay() { return w.CheckDrawDay(); }
    QString complications() const { return w.complications(); }
    QString complicationElement() const { return w.complicationElement(); }
    void LoadNoDrawDays(const QString &digits) { w.LoadNoDrawDays(digits); }
    void SetStaticTextTabStopTrue() { w.SetStaticTextTabStopTrue(); }

    template <typename T = QWidget> T *find(const char *name) const
    {
        T *widget = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
};

// Today pinned for as long as it lives.
struct PinnedToday {
    explicit PinnedToday(const QDate &date) { SetTodayForTesting(date); }
    ~PinnedToday() { SetTodayForTesting(QDate()); }
    PinnedToday(const PinnedToday &) = delete;
    PinnedToday &operator=(const PinnedToday &) = delete;
};

class VisitUiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A clinic chosen, as start-up leaves it, so that changing tabs is allowed.
        auto *site = find<TWQComboBox>("cbxSite");
        site->Items.Add(QStringLiteral("ANTICOAG CLINIC^1"));
        site->setItemIndex(0);
        window->resize(1280, 900);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The focus starts on the tabs, not in a header box whose check on
        // leaving would judge the empty test record.
        find<QTabWidget>("pcMain")->setFocus();
        probe.setLoadStage(99);
    }

    template <typename T = QWidget> T *find(const char *name) { return probe.template find<T>(name); }
    QCheckBox *box(const char *name) { return find<QCheckBox>(name); }
    void click(const char *button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    // Clicks a check box on its indicator, as the user does.
    void tick(const char *name)
    {
        QCheckBox *b = box(name);
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    void showPage(const char *mainPage, const char *infoPage = nullptr)
    {
        find<QTabWidget>("pcMain")->setCurrentWidget(find(mainPage));
        if (infoPage)
            find<QTabWidget>("pcInfo")->setCurrentWidget(find(infoPage));
    }
    QWidget *infoPage() { return find<QTabWidget>("pcInfo")->currentWidget(); }

    // Today is pinned before the window is made (the complication date starts
    // as today), and the window goes while its boxes are still scripted.
    PinnedToday today{QDate(2026, 3, 15)};
    ScriptedMessageBoxes boxes;
    std::unique_ptr<TfrmZavuruzoredaz> window = std::make_unique<TfrmZavuruzoredaz>();
    TfrmZavuruzoredazVisitProbe probe{*window};
};

// The box as the test expects to see it.
inline void ExpectShown(const ShownMessageBox &box, const QString &text, const QString &caption, int flags)
{
    EXPECT_EQ(box.text.toStdString(), text.toStdString());
    EXPECT_EQ(box.caption.toStdString(), caption.toStdString());
    EXPECT_EQ(box.flags, flags);
}
