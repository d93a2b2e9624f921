// The fixture the main window's tests share: today pinned to 03/15/26, a fresh window with test access through a probe,
// its controls by name, and the window shown active after start-up.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QWidget>

#include <memory>

#include "common/ShortDate.h"
#include "common/widgets/WQCtrls.h"
#include "flowsheet/fAnticoagulator.h"

inline const char *const kTabletBoxNames[7] = {"edtCTSun", "edtCTMon", "edtCTTue", "edtCTWed",
                                               "edtCTThu", "edtCTFri", "edtCTSat"};
inline const char *const kMilligramBoxNames[7] = {"edtCMSun", "edtCMMon", "edtCMTue", "edtCMWed",
                                                  "edtCMThu", "edtCMFri", "edtCMSat"};

// `Probe` wraps the window and finds its controls by name (find<T>(name)).
template <typename Probe> class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { SetTodayForTesting(QDate(2026, 3, 15)); }
    void TearDown() override { SetTodayForTesting(QDate()); }

    template <typename T = QWidget> T *find(const char *name) { return probe.template find<T>(name); }
    QString text(const char *name) { return find<QLineEdit>(name)->text(); }
    QStringList row(const char *const (&names)[7])
    {
        QStringList texts;
        for (const char *name : names)
            texts << text(name);
        return texts;
    }
    QWidget *infoPage() { return find<QTabWidget>("pcInfo")->currentWidget(); }

    // A clinic chosen, as start-up leaves it, so that changing tabs is allowed.
    void chooseClinic()
    {
        auto *site = find<TWQComboBox>("cbxSite");
        site->Items.Add(QStringLiteral("ANTICOAG CLINIC^1"));
        site->setItemIndex(0);
    }
    void showActive()
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The focus starts on the tabs, not in a header box whose check on
        // leaving would judge the empty test record.
        find<QTabWidget>("pcMain")->setFocus();
    }
    // Shows the window active with start-up complete (LoadStage 99).
    void showActiveAfterStartup()
    {
        showActive();
        probe.setLoadStage(99);
    }

    std::unique_ptr<TfrmZavuruzoredaz> window = std::make_unique<TfrmZavuruzoredaz>();
    Probe probe{*window};
};
