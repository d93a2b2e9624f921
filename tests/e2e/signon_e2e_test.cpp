// The whole sign-on against the demonstration server: the window's answers,
// the verify code change, the divisions, the silent paths, and where the
// codes never go.
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextEdit>

#include <fcntl.h>
#include <unistd.h>

#include "broker/Trpcb.h"
#include "broker/windows/ZPQRichEdit.h"
#include "broker/windows/fErrMsg.h"
#include "broker/windows/fSelDiv.h"
#include "broker/windows/fSignon.h"
#include "broker/windows/fSignonMsg.h"
#include "broker/windows/fVCEdit.h"
#include "common/WQFn.h"
#include "signon_sim.h"
#include "support/ModalDriver.h"
#include "support/ScriptedMessageBoxes.h"

namespace {

void typeCodes(ModalDriver &modals, const QString &access, const QString &verify)
{
    modals.on<TfrmSignon>([access, verify](TfrmSignon &w) {
        QTest::keyClicks(w.accessCode(), access);
        QTest::keyClicks(w.verifyCode(), verify);
        w.btnOk()->click();
    });
}

void closeSignonMessage(ModalDriver &modals)
{
    modals.on<TfrmSignonMsg>([](TfrmSignonMsg &m) { m.accept(); });
}

bool connectToSim()
{
    return ConnectAndSignOn(SignonContextName);
}

// Every text file under folder, read whole.
QByteArray allFilesUnder(const QString &folder)
{
    QByteArray all;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}

// Everything the windows of the process show as text; with holding, also
// what their edits hold behind the mask.
enum class Texts { Shown, ShownAndHeld };
QString allWidgetTexts(Texts which)
{
    QString all;
    for (QWidget *top : QApplication::allWidgets()) {
        if (auto *e = qobject_cast<QLineEdit *>(top))
            all += (which == Texts::ShownAndHeld ? e->text() + '\n' : QString()) + e->displayText() + '\n';
        else if (auto *l = qobject_cast<QLabel *>(top))
            all += l->text() + '\n';
        else if (auto *t = qobject_cast<QTextEdit *>(top))
            all += t->toPlainText() + '\n';
        else if (auto *p = qobject_cast<QPlainTextEdit *>(top))
            all += p->toPlainText() + '\n';
        all += top->windowTitle() + '\n';
    }
    return all;
}

// Sends this process's standard output and error to files while it lives.
class CapturedOutput {
public:
    explicit CapturedOutput(const QString &folder)
        : m_outPath(folder + "/stdout.txt"), m_errPath(folder + "/stderr.txt")
    {
        std::fflush(stdout);
        std::fflush(stderr);
        m_savedOut = ::dup(1);
        m_savedErr = ::dup(2);
        const int out = ::open(m_outPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(m_errPath.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::close(out);
        ::close(err);
    }
    QByteArray finish()
    {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(m_savedOut, 1);
        ::dup2(m_savedErr, 2);
        ::close(m_savedOut);
        ::close(m_savedErr);
        QByteArray all;
        for (const QString &path : {m_outPath, m_errPath}) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                all += f.readAll();
        }
        return all;
    }

private:
    QString m_outPath, m_errPath;
    int m_savedOut = -1, m_savedErr = -1;
};

} // namespace

TEST_F(SignonSimTest, WrongCodeShowsTheServerTextAndTheNextTrySignsOn)
{
    ModalDriver modals;
    QString error;
    typeCodes(modals, "NOSUCH1234", "NOSUCH.5678");
    modals.on<TfrmErrMsg>([&](TfrmErrMsg &e) {
        error = e.message();
        e.accept();
    });
    modals.on<TfrmSignon>([](TfrmSignon &w) {
        EXPECT_TRUE(w.accessCode()->text().isEmpty());
        EXPECT_TRUE(w.verifyCode()->text().isEmpty());
        EXPECT_EQ(w.focusWidget(), w.accessCode());
        EXPECT_EQ(w.lblServer()->text(), "TANDEO-SIM");
        QTest::keyClicks(w.accessCode(), "pharm1234");
        QTest::keyClicks(w.verifyCode(), "pharm.5678");
        w.btnOk()->click();
    });
    QString message;
    modals.on<TfrmSignonMsg>([&](TfrmSignonMsg &m) {
        message = m.messageView()->plainTextShown();
        m.accept();
    });
    ASSERT_TRUE(connectToSim());
    EXPECT_EQ(error, "Not a valid ACCESS CODE/VERIFY CODE pair.");
    EXPECT_EQ(message, "Welcome to the anticoagulation demonstration server.\nThe clinic's 45-day load and its percent "
                       "in goal are on the Utilities tab.");
    EXPECT_EQ(AppBroker->UserInfo.Name(), "CARTER,JANE E");
    EXPECT_EQ(AppBroker->LogIn.DUZ, AppBroker->UserInfo.DUZ());
    EXPECT_EQ(callsTo("ZES AV CODE").size(), 2u);
    EXPECT_FALSE(callsTo("ZES GET USER INFO").empty());
    EXPECT_FALSE(callsTo("ZPQ GET BROKER INFO").empty());
}

TEST_F(SignonSimTest, ExpiredVerifyCodeMustBeChangedAndCancellingFailsTheSignOn)
{
    ModalDriver modals;
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    typeCodes(modals, "EXPIRED1234", "EXPIRED.5678");
    modals.on<TfrmVCEdit>([](TfrmVCEdit &v) {
        EXPECT_EQ(v.windowTitle(), "Change PANDREL Verify Code");
        EXPECT_FALSE(ChildNamed<QLineEdit>(v, "edtOldVC")->isEnabled());
        ChildNamed<QPushButton>(v, "btnCancel")->click();
    });
    EXPECT_FALSE(connectToSim()); // no message of its own: code 20004
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "You must change your VERIFY CODE at this time.");
    EXPECT_FALSE(AppBroker->Connected());
    EXPECT_NE(AppBroker->LastErrorText.find("Sign-on was not completed."), std::string::npos);
}

TEST_F(SignonSimTest, ExpiredVerifyCodeChangedAtSignOnCompletesIt)
{
    ModalDriver modals;
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK).answer(IDOK);
    typeCodes(modals, "EXPIRED1234", "EXPIRED.5678");
    modals.on<TfrmVCEdit>([](TfrmVCEdit &v) {
        QTest::keyClicks(ChildNamed<QLineEdit>(v, "edtNewVC"), "FRESH.CODE9");
        QTest::keyClicks(ChildNamed<QLineEdit>(v, "edtConfirmVC"), "FRESH.CODE9");
        ChildNamed<QPushButton>(v, "btnOK")->click();
    });
    ASSERT_TRUE(connectToSim());
    EXPECT_EQ(boxes.shown().at(1).text, "Your VERIFY CODE has been changed");
    EXPECT_EQ(AppBroker->UserInfo.Name(), "FOSTER,KEVIN M");
}

TEST_F(SignonSimTest, OneDivisionStillShowsTheChoiceWithItPreselected)
{
    ModalDriver modals;
    typeCodes(modals, "CLERK1234", "CLERK.5678");
    modals.on<TSelDivForm>([](TSelDivForm &f) {
        auto *list = ChildNamed<QListWidget>(f, "lstDivisions");
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->currentItem()->text(), "(500) SPRINGFIELD MEDICAL CENTER");
        ChildNamed<QPushButton>(f, "btnOK")->click();
    });
    ASSERT_TRUE(connectToSim());
    EXPECT_EQ(Piece(AppBroker->UserInfo.Division(), '^', 1), "500");
    EXPECT_EQ(callsTo("ZES DIVISION SET").size(), 1u);
}

TEST_F(SignonSimTest, RefusedDivisionStillCompletesWithInvalidDivisionAndUserInfoUnchanged)
{
    ModalDriver modals;
    typeCodes(modals, "DOCTOR1234", "DOCTOR.5678");
    TPandrelUser before;
    modals.on<TSelDivForm>([&](TSelDivForm &f) {
        before = AppBroker->UserInfo;
        auto *list = ChildNamed<QListWidget>(f, "lstDivisions");
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentItem()->text(), "(500) SPRINGFIELD MEDICAL CENTER");
        const auto found = list->findItems("(500GB) EAST COMMUNITY CLINIC", Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found[0]);
        ChildNamed<QPushButton>(f, "btnOK")->click();
    });
    // Signed on, but with no division chosen the server refuses the
    // application context.
    EXPECT_FALSE(connectToSim());
    EXPECT_TRUE(AppBroker->Connected());
    EXPECT_EQ(AppBroker->LogIn.FailureText, "Invalid Division");
    EXPECT_EQ(AppBroker->UserInfo.Lines, before.Lines);
    EXPECT_EQ(Piece(AppBroker->UserInfo.Division(), '^', 1), "500");
    EXPECT_NE(logIndexOf("rpc=\"ZPQ CREATE CONTEXT\" params=1 refused", logIndexOf("rpc=\"ZES DIVISION SET\"")),
              std::string::npos);
}

TEST_F(SignonSimTest, UserIdentifiedBySetupSkipsTheWindowAndTheCodeCheck)
{
    startSim(true);
    ModalDriver modals; // any window would fail the test
    ASSERT_TRUE(connectToSim());
    EXPECT_EQ(AppBroker->UserInfo.Name(), "IRWIN,PAT");
    EXPECT_TRUE(callsTo("ZES AV CODE").empty());
    EXPECT_TRUE(callsTo("ZES INTRO MSG").empty());
}

TEST_F(SignonSimTest, CancelGivesFalseWithoutAMessage)
{
    ModalDriver modals;
    modals.on<TfrmSignon>([](TfrmSignon &w) {
        EXPECT_FALSE(w.introText()->plainTextShown().isEmpty());
        w.btnCancel()->click();
    });
    EXPECT_FALSE(connectToSim()); // an unscripted box would fail the test
    EXPECT_EQ(AppBroker->LogIn.FailureText, "User Cancelled Login Process");
    EXPECT_NE(AppBroker->LastErrorText.find("User Cancelled Login Process"), std::string::npos);
    EXPECT_FALSE(AppBroker->Connected());
}

TEST_F(SignonSimTest, RefusedUserSeesTheReasonAndIsNotSignedOn)
{
    ModalDriver modals;
    QString shown;
    typeCodes(modals, "REFUSED1234", "REFUSED.5678");
    modals.on<TfrmErrMsg>([&](TfrmErrMsg &e) {
        shown = e.message();
        e.accept();
    });
    EXPECT_FALSE(connectToSim());
    EXPECT_EQ(shown, "Your access to this system has been disabled. Contact your supervisor.");
}

TEST_F(SignonSimTest, PresetCodesSignOnSilently)
{
    EnsureBroker();
    AppBroker->AccessVerifyPreset = "NURSE1234;NURSE.5678";
    ModalDriver modals;
    ASSERT_TRUE(connectToSim());
    EXPECT_EQ(AppBroker->UserInfo.Name(), "DAVIS,ROBERT L");
    // The codes did not stay behind in the login.
    EXPECT_TRUE(AppBroker->LogIn.AccessCode.empty());
    EXPECT_TRUE(AppBroker->LogIn.VerifyCode.empty());
}

TEST_F(SignonSimTest, CodesNeverReachTheLogTheScreenTheOutputOrAFile)
{
    const QString access = "PHARM1234", verify = "PHARM.5678";
    QTemporaryDir outDir;
    CapturedOutput output(outDir.path());
    QString shownWhileTyped;
    {
        ModalDriver modals;
        modals.on<TfrmSignon>([&](TfrmSignon &w) {
            QTest::keyClicks(w.accessCode(), access);
            QTest::keyClicks(w.verifyCode(), verify);
            shownWhileTyped = allWidgetTexts(Texts::Shown);
            w.btnOk()->click();
        });
        closeSignonMessage(modals);
        ASSERT_TRUE(connectToSim());
        CallRpc("WQWU HASKEY", {std::string("ZEPROGMODE")});
    }
    const QByteArray printed = output.finish();

    std::string everything;
    for (int i = 0; i < CallLogCount(); ++i) {
        std::vector<std::string> record;
        GetCallLogEntry(record, i);
        for (const auto &line : record)
            everything += line + "\n";
    }
    for (const auto &line : log())
        everything += line + "\n";
    everything += printed.toStdString();
    everything += AppBroker->LastErrorText + AppBroker->LogIn.AccessCode + AppBroker->LogIn.VerifyCode;
    const QString settingsFolder =
        QFileInfo(QSettings(QSettings::IniFormat, QSettings::UserScope, "Pandrel", "x").fileName()).absolutePath();
    everything += allFilesUnder(QFileInfo(settingsFolder).absolutePath()).toStdString();
    QFile db(QString::fromStdString(dbPath()));
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    everything += db.readAll().toStdString();
    QFile cmdline("/proc/self/cmdline");
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    everything += cmdline.readAll().toStdString();

    for (const QString &code : {access, verify}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(everything.find(code.toStdString()), std::string::npos);
        EXPECT_FALSE(shownWhileTyped.contains(code)) << "a window shows the code";
        EXPECT_FALSE(allWidgetTexts(Texts::ShownAndHeld).contains(code)) << "a window still holds the code";
    }
    EXPECT_FALSE(shownWhileTyped.isEmpty());
}
