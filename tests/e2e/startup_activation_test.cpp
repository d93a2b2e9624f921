// The main window after start-up: its first activation (the reminder that is
// due, shown once), what counts as an activation (a closed message box does
// not), the menus and the context help.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QWidget>

#include "common/MessageBox.h"
#include "startup_sim.h"
#include "support/ModalDriver.h"

namespace {

bool activate(QWidget &w)
{
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

QWidget *page(TfrmZavuruzoredaz &w, const char *name)
{
    return w.findChild<QWidget *>(QString::fromLatin1(name));
}

} // namespace

TEST_F(StartupTest, DueReminderIsShownOnceAtTheFirstActivation)
{
    TfrmZavuruzoredaz &w = startFor(demo::ReminderDue);
    ASSERT_EQ(w.loadStage(), 99);
    EXPECT_TRUE(boxes.shown().empty()); // not during start-up
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(w.state().ReminderState, 2);

    boxes.answer(IDOK);
    ASSERT_TRUE(activate(w));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Anticoagulation Reminder message for JACKSON,DOROTHY ANN: \r\nCheck CBC "
                                     "results from hematology\r\nAsk about upcoming dental work");
    EXPECT_EQ(boxes.shown()[0].caption, "Reminder");
    EXPECT_EQ(boxes.shown()[0].flags, MB_ICONINFORMATION);
    EXPECT_EQ(w.state().ReminderState, 1);
    EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    // Another window, then back: a new activation, but no second reminder.
    QWidget other;
    ASSERT_TRUE(activate(other));
    ASSERT_TRUE(activate(w));
    EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(StartupTest, ClosingAMessageBoxIsNotAnActivation)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    ASSERT_TRUE(activate(w));
    auto *pcInfo = w.findChild<QTabWidget *>("pcInfo");
    EXPECT_EQ(pcInfo->currentWidget(), page(w, "tsNewFSEntry")); // the activation's choice
    pcInfo->setCurrentWidget(page(w, "tsComplications"));

    // A real box over the window, closed by the user.
    MessageBoxPresenter *scripted = SetMessageBoxPresenter(nullptr);
    ModalDriver modals;
    modals.on<QMessageBox>([](QMessageBox &box) { box.accept(); });
    TopmostMessageBox(QStringLiteral("Saved."), QStringLiteral("Note"), MB_ICONINFORMATION);
    SetMessageBoxPresenter(scripted);
    EXPECT_EQ(modals.pending(), 0u);
    // The window system gives the activation back to the window under the
    // box (the offscreen platform has to be asked to).
    if (!w.isActiveWindow())
        w.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&w] { return w.isActiveWindow(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(pcInfo->currentWidget(), page(w, "tsComplications"));

    // Coming back from another window is an activation.
    QWidget other;
    ASSERT_TRUE(activate(other));
    ASSERT_TRUE(activate(w));
    EXPECT_EQ(pcInfo->currentWidget(), page(w, "tsNewFSEntry"));
}

TEST_F(StartupTest, ContextHelpOpensTheTopicOfTheFocusedPage)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_EQ(w.loadStage(), 99);
    std::vector<int> opened;
    w.SetHelpViewer([&opened](int topic) { opened.push_back(topic); });
    ASSERT_TRUE(activate(w));

    struct Case {
        const char *tab;
        const char *infoPage; // the Enter Information page, or null
        const char *control;
        int topic;
    };
    const Case cases[] = {
        {"tsDem", nullptr, "btnSwitch", 1000},
        {"tsUp", nullptr, "edtSDate", 1100},
        {"tsFlow", nullptr, "stgAC", 1200},
        {"tsInfo", "tsOLD", "edtNewInr", 1310},
        {"tsInfo", "tsNewFSEntry", "edtPtNote", 1320},
        {"tsInfo", "tsComplications", "ckbMCH", 1330},
        {"tsInfo", "tsHidden", "pcInfo", 1300},
        {"tsExit", nullptr, "btnComp", 1400},
        {"tsSTAT", nullptr, "edtXDays", 1500},
    };
    auto *pcMain = w.findChild<QTabWidget *>("pcMain");
    auto *pcInfo = w.findChild<QTabWidget *>("pcInfo");
    QAction *f1 = w.findChild<QAction *>("actContextHelp");
    ASSERT_NE(f1, nullptr);
    EXPECT_EQ(f1->shortcut(), QKeySequence(Qt::Key_F1));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.control);
        pcMain->setCurrentWidget(page(w, c.tab));
        if (c.infoPage)
            pcInfo->setCurrentWidget(page(w, c.infoPage));
        QWidget *control = w.findChild<QWidget *>(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr);
        control->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control->focusProxy() ? control->focusProxy() : control);
        opened.clear();
        f1->trigger();
        EXPECT_EQ(opened, std::vector<int>{c.topic});
    }
    opened.clear();
    w.findChild<QAction *>("mnuContents")->trigger();
    EXPECT_EQ(opened, std::vector<int>{0});
}

TEST_F(StartupTest, EditMenuFollowsTheFocusedControl)
{
    TfrmZavuruzoredaz &w = startFor(demo::Established);
    ASSERT_TRUE(activate(w));
    w.findChild<QTabWidget *>("pcMain")->setCurrentWidget(page(w, "tsInfo"));
    w.findChild<QTabWidget *>("pcInfo")->setCurrentWidget(page(w, "tsNewFSEntry"));
    auto *notice = w.findChild<QLineEdit *>("edtPtNote");
    notice->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(notice, "Phone");
    notice->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("Letter"));

    auto *edit = w.findChild<QMenu *>("mnuEdit");
    auto *undo = w.findChild<QAction *>("mnuUndo");
    auto *cut = w.findChild<QAction *>("mnuCut");
    auto *copy = w.findChild<QAction *>("mnuCopy");
    auto *paste = w.findChild<QAction *>("mnuPaste");
    emit edit->aboutToShow();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_TRUE(paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(notice->text(), "Letter");

    notice->deselect();
    emit edit->aboutToShow();
    EXPECT_FALSE(cut->isEnabled());
    EXPECT_FALSE(copy->isEnabled());

    w.findChild<QPushButton *>("btnClose")->setFocus(Qt::OtherFocusReason);
    emit edit->aboutToShow();
    for (QAction *a : {undo, cut, copy, paste})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(StartupTest, ViewMenuShowsTheTabsAndLastBrokerCallNeedsTheKey)
{
    // The server's identified user, who does not hold ZEPROGMODE.
    startServer(true);
    arguments({QStringLiteral("D=101")});
    TfrmZavuruzoredaz &w = run(nullptr);
    ASSERT_EQ(w.loadStage(), 99);
    EXPECT_EQ(w.state().UserName, "IRWIN,PAT");
    EXPECT_FALSE(w.findChild<QAction *>("mnuLastBrokerCall")->isVisible());
    EXPECT_FALSE(w.findChild<QAction *>("mnuLastBrokerCall")->isEnabled());

    auto *pcMain = w.findChild<QTabWidget *>("pcMain");
    const std::pair<const char *, const char *> views[] = {
        {"mnuPtPreferences", "tsUp"}, {"mnuFlowsheet", "tsFlow"},   {"mnuUtilities", "tsSTAT"},
        {"mnuExitTab", "tsExit"},     {"mnuDemographics", "tsDem"},
    };
    for (const auto &[action, tab] : views) {
        w.findChild<QAction *>(action)->trigger();
        EXPECT_EQ(pcMain->currentWidget(), page(w, tab)) << action;
    }
    w.findChild<QAction *>("mnuOutsideLab")->trigger();
    EXPECT_EQ(pcMain->currentWidget(), page(w, "tsInfo"));
    EXPECT_EQ(w.findChild<QTabWidget *>("pcInfo")->currentWidget(), page(w, "tsOLD"));
    w.findChild<QAction *>("mnuNewEntry")->trigger();
    EXPECT_EQ(w.findChild<QTabWidget *>("pcInfo")->currentWidget(), page(w, "tsNewFSEntry"));

    int abouts = 0;
    w.SetAboutViewer([&abouts] { ++abouts; });
    w.findChild<QAction *>("mnuAbout")->trigger();
    EXPECT_EQ(abouts, 1);
}
