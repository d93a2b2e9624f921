// An open letter or note panel hides the Exit tab's other panels; every call flips what it touches, so pairs of calls
// restore them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <memory>

#include "flowsheet/fAnticoagulator.h"

namespace {

class ExitPanelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<TfrmZavuruzoredaz>();
        window->resize(1280, 900);
        window->show();
        window->findChild<QTabWidget *>("pcMain")->setCurrentWidget(find("tsExit"));
    }
    QWidget *find(const char *name) { return window->findChild<QWidget *>(name); }
    std::vector<bool> shown(std::initializer_list<const char *> names)
    {
        std::vector<bool> v;
        for (const char *n : names)
            v.push_back(find(n)->isVisibleTo(find(n)->parentWidget()));
        return v;
    }
    std::unique_ptr<TfrmZavuruzoredaz> window;
};

TEST_F(ExitPanelsTest, ANoteButtonHidesTheOtherPanelsAndTheSecondCallShowsThem)
{
    const auto all = {"pnlLettNote", "gbxReturnForINR", "gbxLabs", "gbxDovra", "btnTempSave", "btnComp"};
    const auto before = shown(all);
    ASSERT_EQ(before, std::vector<bool>(6, true));
    for (const char *button : {"btnIntakeNote", "btnInterimNote"}) {
        SCOPED_TRACE(button);
        window->ToggleExitVisible(find(button));
        EXPECT_EQ(shown(all), std::vector<bool>(6, false));
        window->ToggleExitVisible(find(button));
        EXPECT_EQ(shown(all), before);
    }
}

TEST_F(ExitPanelsTest, ALetterOrTheDischargeButtonTogglesOnlyTheLettersAndNotesPanel)
{
    for (const char *button : {"btnMA", "btnCV", "btnDCstart"}) {
        SCOPED_TRACE(button);
        window->ToggleExitVisible(find(button));
        EXPECT_EQ(shown({"pnlLettNote", "gbxReturnForINR", "gbxLabs", "gbxDovra", "btnTempSave", "btnComp"}),
                  (std::vector<bool>{false, true, true, true, true, true}));
        window->ToggleExitVisible(find(button));
        EXPECT_TRUE(shown({"pnlLettNote"})[0]);
    }
}

} // namespace
