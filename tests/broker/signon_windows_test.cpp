// The sign-on windows driven as a user would: the sign-on window's answers to
// the code check, the verify code change, the division choice and the
// properties dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include "broker/Cipher.h"
#include "broker/windows/SignonValues.h"
#include "broker/windows/ZPQRichEdit.h"
#include "broker/windows/fErrMsg.h"
#include "broker/windows/fSelDiv.h"
#include "broker/windows/fSignon.h"
#include "broker/windows/fSignonConfig.h"
#include "broker/windows/fSignonMsg.h"
#include "broker/windows/fVCEdit.h"
#include "common/SettingsStore.h"
#include "signon_support.h"
#include "support/ModalDriver.h"
#include "support/ScriptedMessageBoxes.h"

namespace {

// Receives the links the desktop would open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
    // Invokable because QDesktopServices calls the handler by its method name, passing the URL.
    // This needs the moc output that is included at the end.
    Q_INVOKABLE void open(const QUrl &url) { opened << url; }
};

std::string decipher(const std::string &text)
{
    return DecipherCode(text, DefaultCipherTable());
}

// Opened afresh for each use, so a test reads what is stored at that moment, including what the
// window or its dialog has just written.
SettingsStore signonStore()
{
    return SettingsStore(SettingsStore::Root::CurrentUser, QString::fromLatin1(SignonSettingsKey));
}

// Gives window tests an empty set of stored appearance values, scripted server answers and
// handlers for modal windows. The server must outlive the forms, as the function from call()
// points back to it; forms are locals of the tests, so they are destroyed first.
class SignonWindowTest : public ::testing::Test {
protected:
    // Wiped before as well as after, so values left by a run that was cut short cannot change the
    // size, font or position a test expects.
    void SetUp() override { DeleteStoredSignonValues(); }
    void TearDown() override { DeleteStoredSignonValues(); }

    // Queues typing the codes into the sign-on window and pressing OK.
    void typeCodes(const QString &access, const QString &verify)
    {
        // The texts are captured by value: the handler runs later, once the window is up, when
        // this function's arguments are gone.
        modals.on<TfrmSignon>([access, verify](TfrmSignon &w) {
            QTest::keyClicks(w.accessCode(), access);
            QTest::keyClicks(w.verifyCode(), verify);
            w.btnOk()->click();
        });
    }

    FakeSignonServer server;
    ModalDriver modals;
};

} // namespace

// ---- Sign-on window --------------------------------------------------------

TEST_F(SignonWindowTest, WrongCodesShowServerTextEmptyFieldsAndKeepWindowOpen)
{
    server.answer("ZES INTRO MSG", {"Welcome"})
        .answer("ZES AV CODE", {"0", "0", "0", "Not a valid ACCESS CODE/VERIFY CODE pair."});
    TfrmSignon form(server.call());
    QString errorShown;
    // Recorded while the error window is up, to prove that the fields are emptied before the
    // message is shown and not merely by the time it is closed.
    bool fieldsEmptyWhileShown = false;
    // Handlers are queued before exec(), which does not return until the window closes. They are
    // used in turn: wrong codes, the error window, then the cancel.
    modals.on<TfrmSignon>([](TfrmSignon &w) {
        QTest::keyClicks(w.accessCode(), "wrong1");
        QTest::keyClicks(w.verifyCode(), "wrong2");
        w.btnOk()->click();
    });
    modals.on<TfrmErrMsg>([&](TfrmErrMsg &e) {
        errorShown = e.message();
        // Reads the sign-on form itself, which stays open beneath the error window.
        fieldsEmptyWhileShown = form.accessCode()->text().isEmpty() && form.verifyCode()->text().isEmpty();
        EXPECT_EQ(e.windowTitle(), "Error Encountered");
        e.accept();
    });
    // The window is still up for another try: cancel it.
    modals.on<TfrmSignon>([&](TfrmSignon &w) {
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(w.accessCode()->text().isEmpty());
        EXPECT_TRUE(w.verifyCode()->text().isEmpty());
        w.btnCancel()->click();
    });
    form.exec();
    EXPECT_EQ(errorShown, "Not a valid ACCESS CODE/VERIFY CODE pair.");
    EXPECT_TRUE(fieldsEmptyWhileShown);
    EXPECT_FALSE(form.signedOn());
    // The server's refusal left the window open; it is the cancel that sets the final failure
    // text.
    EXPECT_EQ(form.failureText(), "User Cancelled Login Process");
    // The codes travel enciphered, typed in capitals.
    ASSERT_EQ(server.callsTo("ZES AV CODE").size(), 1u);
    const std::string sent = server.callsTo("ZES AV CODE")[0].literals.at(0);
    // The plain code must not be readable in what was sent. Deciphered, it is both codes in
    // capitals joined by a semicolon, although they were typed in small letters.
    EXPECT_EQ(sent.find("WRONG"), std::string::npos);
    EXPECT_EQ(decipher(sent), "WRONG1;WRONG2");
    EXPECT_EQ(form.introText()->plainTextShown(), "Welcome");
}

TEST_F(SignonWindowTest, AcceptedCodesSignOnAndShowThePostSignonMessage)
{
    // The sixth line, "2", announces two message lines, and a window for them follows the sign-on.
    server.answer("ZES AV CODE", {"201", "0", "0", "", "0", "2", "Hello there", "See www.example.org"});
    TfrmSignon form(server.call());
    QString message;
    typeCodes("PHARM1234", "PHARM.5678");
    modals.on<TfrmSignonMsg>([&](TfrmSignonMsg &m) {
        message = m.messageView()->plainTextShown();
        EXPECT_EQ(m.windowTitle(), "Signon Message");
        m.accept();
    });
    form.exec();
    // Awaited before the message is compared, because the message window's handler is what fills
    // it.
    EXPECT_TRUE(modals.waitUntilDone());
    EXPECT_TRUE(form.signedOn());
    EXPECT_EQ(form.duz(), "201");
    EXPECT_EQ(message, "Hello there\nSee www.example.org");
    // Nothing of the codes stays in the window.
    EXPECT_TRUE(form.accessCode()->text().isEmpty());
    // Emptied after a success too, not just after wrong codes.
    EXPECT_TRUE(form.verifyCode()->text().isEmpty());
}

TEST_F(SignonWindowTest, RefusedSignOnShowsTextAndCloses)
{
    // The second line, "1", means refused outright. Unlike wrong codes, this leaves no second try,
    // so no further handler for the sign-on window is queued.
    server.answer("ZES AV CODE", {"0", "1", "0", "Your access to this system has been disabled."});
    TfrmSignon form(server.call());
    QString shown;
    typeCodes("A", "B");
    modals.on<TfrmErrMsg>([&](TfrmErrMsg &e) {
        shown = e.message();
        e.accept();
    });
    form.exec();
    EXPECT_EQ(shown, "Your access to this system has been disabled.");
    EXPECT_FALSE(form.signedOn());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(SignonWindowTest, ExpiredVerifyCodeForcesTheChangeWithTheTypedCode)
{
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "change done" : "change cancelled");
        // A server of its own for each round, declared before the form so that it outlives it.
        FakeSignonServer expired;
        // User number "0" together with the expiry flag: the user is not signed on yet, and the
        // outcome of the change decides.
        expired.answer("ZES AV CODE", {"0", "0", "1", "VERIFY CODE must be changed before continued use."});
        TfrmSignon form(expired.call());
        QString currentGiven;
        // Takes the place of the verify code window and returns whether the code was changed. The
        // window hands over the code just typed, so the user need not enter it again.
        form.ChangeVerifyCode = [&](const QString &current) {
            currentGiven = current;
            return changed;
        };
        ScriptedMessageBoxes boxes;
        boxes.answer(IDOK);
        typeCodes("expired1234", "expired.5678");
        form.exec();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].text, "You must change your VERIFY CODE at this time.");
        EXPECT_EQ(boxes.shown()[0].flags, MB_OK | MB_ICONWARNING);
        // Passed on in capitals, as the field turned it: "expired.5678" was typed.
        EXPECT_EQ(currentGiven, "EXPIRED.5678");
        // A completed change signs the user on although the answer gave user number "0"; a
        // cancelled one does not.
        EXPECT_EQ(form.signedOn(), changed);
    }
}

TEST_F(SignonWindowTest, ChangeVerifyCodeTickedRunsTheChangeAfterSignOn)
{
    // The message count, the sixth line, is 0, so no message window comes up and no handler is
    // queued for one.
    server.answer("ZES AV CODE", {"201", "0", "0", "", "0", "0"});
    TfrmSignon form(server.call());
    int changes = 0;
    form.ChangeVerifyCode = [&](const QString &current) {
        EXPECT_EQ(current, "VERIFY.1");
        ++changes;
        return false; // its outcome does not matter
    };
    // Queued by hand instead of through typeCodes, because the box has to be ticked before OK.
    modals.on<TfrmSignon>([](TfrmSignon &w) {
        QTest::keyClicks(w.accessCode(), "access.1");
        QTest::keyClicks(w.verifyCode(), "verify.1");
        w.cbxChangeVerifyCode()->setChecked(true);
        w.btnOk()->click();
    });
    form.exec();
    EXPECT_EQ(changes, 1);
    // The change returned false, yet the sign-on stands: here it is a wish of the user and not a
    // condition, as it is with an expired code.
    EXPECT_TRUE(form.signedOn());
}

TEST_F(SignonWindowTest, CodeFieldsAreMaskedUpperCaseAndTheAccessCodeHasFocusFirst)
{
    TfrmSignon form(server.call());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Focus can be checked only in the active window. The check after it waits, as activation may
    // arrive later through the event loop.
    QApplication::setActiveWindow(&form);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == form.accessCode(); }));
    QTest::keyClicks(form.accessCode(), "ab.cd");
    EXPECT_EQ(form.accessCode()->text(), "AB.CD");
    EXPECT_EQ(form.accessCode()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.verifyCode()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.windowTitle(), "PANDREL Sign-on");
    EXPECT_TRUE(form.btnOk()->isDefault());
    // The designed size, which applies because the fixture removed any stored one.
    EXPECT_EQ(form.size(), QSize(779, 580));
    form.reject();
}

TEST_F(SignonWindowTest, MenuButtonCarriesPropertiesAndAbout)
{
    TfrmSignon form(server.call());
    ASSERT_NE(form.btnWindowMenu()->menu(), nullptr);
    const auto actions = form.btnWindowMenu()->menu()->actions();
    // A fatal check, as the two entries are then read by index.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "&Properties...");
    EXPECT_EQ(actions[1]->text(), "&About Relvane");
    QString title, text;
    modals.on<TfrmErrMsg>([&](TfrmErrMsg &e) {
        title = e.windowTitle();
        text = e.message();
        e.accept();
    });
    // The handler must be queued before this, since the About text comes up in the same modal
    // window class as errors and the handler is what closes it.
    form.actAbout()->trigger();
    EXPECT_EQ(title, "About Relvane");
    EXPECT_EQ(text, "Relvane Version is ZPQ*1.1*50");
}

TEST_F(SignonWindowTest, ServerLabelsShowTheSetupLines)
{
    TfrmSignon form(server.call());
    // The same six lines as the setup answer. The first four go to the labels in the order server,
    // volume, UCI, port.
    form.setServerInfo({"TANDEO-SIM", "SIM", "ANTICOAG", "9200", "0", "0"});
    EXPECT_EQ(form.lblServer()->text(), "TANDEO-SIM");
    EXPECT_EQ(form.lblVolume()->text(), "SIM");
    EXPECT_EQ(form.lblUCI()->text(), "ANTICOAG");
    EXPECT_EQ(form.lblPort()->text(), "9200");
}

TEST_F(SignonWindowTest, ClickingALinkInTheIntroductoryTextOpensIt)
{
    UrlCatcher catcher;
    // The handler is registered for the whole process, so it is unset again below, before the
    // catcher goes out of scope.
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    server.answer("ZES INTRO MSG", {"Policies: https://intranet.example.org/policy.", "Thank you"});
    TfrmSignon form(server.call());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The links are taken from the text as displayed. The full stop that ends the sentence is not
    // part of the link, as the URL checked below shows.
    const auto links = DetectLinks(form.introText()->plainTextShown());
    ASSERT_EQ(links.size(), 1u);
    // Emits the view's signal directly, so the test does not depend on where the link is drawn.
    emit form.introText()->anchorClicked(links[0].url);
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.opened.size(), 1);
    EXPECT_EQ(catcher.opened[0], QUrl("https://intranet.example.org/policy"));
    form.reject();
}

TEST(SignonLinks, DetectsSchemesAndBareWwwNamesWithoutTrailingPunctuation)
{
    const struct {
        const char *text;
        std::vector<QString> urls;
    } cases[] = {
        {"no links here", {}},
        {"see http://a.example/x, and ftp://f.example/y.", {"http://a.example/x", "ftp://f.example/y"}},
        {"(www.example.org)", {"http://www.example.org"}},
        {"mail mailto:help@example.org!", {"mailto:help@example.org"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const auto links = DetectLinks(QString::fromLatin1(c.text));
        // Fatal, since the loop below indexes the expected list by the number of links found.
        ASSERT_EQ(links.size(), c.urls.size());
        for (std::size_t i = 0; i < links.size(); ++i)
            EXPECT_EQ(links[i].url.toString(), c.urls[i]);
    }
}

TEST(SignonScreenRule, MaximisedFontSizeByScreenWidth)
{
    // The widths sit at the edges of the steps. Without a large scheme, 699 gives 9, 700 and 749
    // give 10, 799 gives 11 and 800 gives 0. With one, 899 gives 11, 1099 gives 15, 1100 and 1199
    // give 16 and 1200 gives 19. The word "large" counts in either case and inside a longer scheme
    // name.
    const struct {
        const char *scheme;
        int width;
        int size;
    } cases[] = {
        {"", 1024, 0},       {"Windows Standard (large)", 1024, 15},
        {"", 640, 9},        {"", 699, 9},
        {"", 700, 10},       {"", 749, 10},
        {"", 799, 11},       {"", 800, 0},
        {"LARGE", 899, 11},  {"large", 1099, 15},
        {"LARGE", 1100, 16}, {"LARGE", 1199, 16},
        {"LARGE", 1200, 19},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SignonMaximisedFontSize(QString::fromLatin1(c.scheme), c.width), c.size)
            << c.scheme << " " << c.width;
}

TEST_F(SignonWindowTest, LargeAppearanceSchemeMaximisesWithTheScreenWidthFont)
{
    SettingsStore scheme(SettingsStore::Root::CurrentUser, QStringLiteral("Control Panel\\Appearance"));
    scheme.writeString(QStringLiteral("Current"), QStringLiteral("Windows Standard (large)"));
    TfrmSignon form(server.call());
    // The form reads the scheme while it is built, so the value can go at once and does not affect
    // later tests.
    scheme.deleteValue(QStringLiteral("Current"));
    // The screen differs between machines, so the expected font size is worked out from the real
    // width instead of being written down.
    const int width = form.screen()->geometry().width();
    EXPECT_EQ(form.introText()->font().pointSize(), IntroFontSizeForScreenWidth(width));
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
}

// ---- Appearance values and the properties dialog ---------------------------

TEST_F(SignonWindowTest, StoredAppearanceValuesApplyToTheWindow)
{
    SettingsStore store = signonStore();
    // Here the numbers after the first are width and height; in the position below they are top
    // and left, so "1^40^30" puts the window at x 30, y 40.
    store.writeString(SignonSizValue, "2^640^480");
    store.writeString(SignonPosValue, "1^40^30");
    // Stored as a decimal number with red in the lowest byte and blue in the third, the reverse of
    // the usual RGB notation.
    store.writeString(IntroBackClrValue, QString::number(0x00FF0000)); // blue
    store.writeString(IntroTextFontValue, "DejaVu Sans^12");
    store.writeString(IntroTextStyleValue, "I");
    // The values are written before this line because the form applies them while it is built; it
    // is not shown in this test.
    TfrmSignon form(server.call());
    EXPECT_EQ(form.size(), QSize(640, 480));
    EXPECT_EQ(form.pos(), QPoint(30, 40));
    EXPECT_EQ(form.introText()->palette().color(QPalette::Base), QColor(0, 0, 255));
    EXPECT_EQ(form.introText()->font().pointSize(), 12);
    EXPECT_TRUE(form.introText()->font().italic());
    // The designed font is bold, so this proves that the stored style "I" replaces the default
    // style and is not added to it.
    EXPECT_FALSE(form.introText()->font().bold());
    // No text colour was stored, so the default stands beside the stored values.
    EXPECT_EQ(SignonCurrent().TextColor, clWindowText);
}

TEST_F(SignonWindowTest, RememberPositionStoresAtOnceAndAgainOnClose)
{
    TfrmSignon form(server.call());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The position is later read back from the form, because a window manager may place it
    // elsewhere than asked.
    form.move(50, 60);
    modals.on<TfrmSignonConfig>([](TfrmSignonConfig &c) {
        ChildNamed<QRadioButton>(c, "rbPosRemember")->setChecked(true);
        ChildNamed<QPushButton>(c, "btnOK")->click();
    });
    form.actProperties()->trigger();
    const QString atOnce = signonStore().readString(SignonPosValue);
    // Top comes before left: a window at x 50, y 60 is stored as "2^60^50".
    EXPECT_EQ(atOnce, QStringLiteral("2^%1^%2").arg(form.y()).arg(form.x()));
    EXPECT_FALSE(signonStore().valueExists(SignonSizValue)); // "Normal" is the default
    form.move(70, 90);
    // Closing by rejection must store the position too; no accepted sign-on is needed.
    form.reject();
    EXPECT_EQ(signonStore().readString(SignonPosValue), QStringLiteral("2^%1^%2").arg(form.y()).arg(form.x()));
    // Guards the check above: if the second move had no effect, the value stored earlier would
    // pass as well.
    EXPECT_NE(signonStore().readString(SignonPosValue), atOnce);
}

TEST_F(SignonWindowTest, StandardBackgroundQuestionPicksClWindowAndDefaultsResetEverything)
{
    signonStore().writeString(IntroBackClrValue, QString::number(0x0000FF00));
    // The leading 1 is what makes the dialog open with its current-size button checked.
    signonStore().writeString(SignonSizValue, "1^500^400");
    TfrmSignon form(server.call());
    QString question;
    ScriptedMessageBoxes boxes;
    modals.on<TfrmSignonConfig>([&](TfrmSignonConfig &c) {
        EXPECT_EQ(c.windowTitle(), "Sign-on Properties");
        EXPECT_TRUE(ChildNamed<QRadioButton>(c, "rbSizeCurrent")->isChecked());
        // Checking the button opens the question from within this handler. The handler queued next
        // answers it before setChecked returns, so the pending colour can be read on the following
        // line.
        ChildNamed<QRadioButton>(c, "rbBackSelectNew")->setChecked(true); // asks
        EXPECT_EQ(c.pendingBackColor(), clWindow);
        ChildNamed<QRadioButton>(c, "rbSizeNormal")->setChecked(true);
        ChildNamed<QPushButton>(c, "btnOK")->click();
    });
    modals.on<TfrmSignonDialog>([&](TfrmSignonDialog &d) {
        question = d.question();
        EXPECT_EQ(d.windowTitle(), "Configuration Selection Question");
        d.accept(); // "OK": the standard colour
    });
    form.actProperties()->trigger();
    EXPECT_EQ(question, "Do you want to use the standard Windows Window Background Color?");
    // Back to the designed values: nothing stored.
    EXPECT_FALSE(signonStore().valueExists(IntroBackClrValue));
    // Choosing the normal size removes the stored value instead of writing the default, so a
    // missing value means the default.
    EXPECT_FALSE(signonStore().valueExists(SignonSizValue));
    // The appearance values in force are shared, outside the form, and must follow what the dialog
    // accepted.
    EXPECT_EQ(SignonCurrent().BackColor, clWindow);

    // Written while the form is already open, to leave something in the store for the reset to
    // remove.
    signonStore().writeString(IntroTextStyleValue, "U");
    boxes.answer(IDYES);
    modals.on<TfrmSignonConfig>([&](TfrmSignonConfig &c) {
        ChildNamed<QPushButton>(c, "btnDefaults")->click();
        // The dialog is cancelled after the reset, and the checks below still find the defaults:
        // the reset takes effect at once and does not wait for OK.
        c.reject();
    });
    form.actProperties()->trigger();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Are you sure you want to reset all settings to their defaults?");
    EXPECT_EQ(boxes.shown()[0].flags, MB_YESNO | MB_ICONWARNING);
    EXPECT_FALSE(signonStore().valueExists(IntroTextStyleValue));
    EXPECT_EQ(SignonCurrent(), SignonDefaults());
}

TEST_F(SignonWindowTest, DefaultFontQuestionPicksTheDesignedFont)
{
    signonStore().writeString(IntroTextFontValue, "DejaVu Sans^14");
    TfrmSignon form(server.call());
    ASSERT_EQ(form.introText()->font().pointSize(), 14);
    modals.on<TfrmSignonConfig>([](TfrmSignonConfig &c) {
        // Asks first whether to use the default font; the next handler accepts, so the pending
        // font is already set when click() returns.
        ChildNamed<QPushButton>(c, "btnChangeFont")->click();
        EXPECT_EQ(c.pendingFontText(), SignonDefaults().FontText);
        ChildNamed<QPushButton>(c, "btnOK")->click();
    });
    modals.on<TfrmSignonDialog>([](TfrmSignonDialog &d) {
        EXPECT_EQ(d.question(), "Do you want to use the Default Font face and size?");
        d.accept();
    });
    form.actProperties()->trigger();
    // As with the colours, choosing the default leaves nothing stored. The open form changes from
    // 14 points to the designed bold font without being rebuilt.
    EXPECT_FALSE(signonStore().valueExists(IntroTextFontValue));
    EXPECT_EQ(form.introText()->font().family(), SignonDefaults().Font.family());
    EXPECT_TRUE(form.introText()->font().bold());
}

// ---- Verify code change ----------------------------------------------------

namespace {
// These tests drive the verify code window directly, without exec(), so no modal driver is needed.
// Its messages go to scripted boxes, which need an answer queued before the click that raises
// them.
class VCEditTest : public ::testing::Test {
protected:
    // Cleared first, because key clicks add to the text already in the field.
    void type(QLineEdit *edit, const QString &text)
    {
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    QLineEdit *field(TfrmVCEdit &f, const char *name) { return ChildNamed<QLineEdit>(f, name); }
    QPushButton *button(TfrmVCEdit &f, const char *name) { return ChildNamed<QPushButton>(f, name); }

    FakeSignonServer server;
    ScriptedMessageBoxes boxes;
};

// The window puts its reason after this and closes with another "\r".
const QString NotChanged = QStringLiteral("Your VERIFY code was not changed.\r");
} // namespace

TEST_F(VCEditTest, ThreeMismatchesKeepTheNewCodeAndTheFourthEmptiesIt)
{
    // Passing a current code fills the old code field and locks it.
    TfrmVCEdit form(server.call(), "OLD.CODE1");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    EXPECT_FALSE(field(form, "edtOldVC")->isEnabled());
    EXPECT_EQ(field(form, "edtOldVC")->text(), "OLD.CODE1");
    field(form, "edtNewVC")->setFocus();
    type(field(form, "edtNewVC"), "NEW.CODE1");
    // Leaving the new code field matters: the count of mismatches is tied to its being changed and
    // left, so it happens once, before the loop.
    field(form, "edtConfirmVC")->setFocus();
    for (int attempt = 1; attempt <= 4; ++attempt) {
        SCOPED_TRACE(attempt);
        type(field(form, "edtConfirmVC"), "OTHER.1");
        boxes.answer(IDOK);
        button(form, "btnOK")->click();
        // Attempts 1 to 3 keep the new code and put the focus back in the confirmation; attempt 4
        // empties both fields and returns to the new code.
        const bool kept = attempt <= 3;
        EXPECT_EQ(boxes.shown().back().text, NotChanged +
                                                 (kept ? "The confirmation code does not match.  Try again."
                                                       : "The confirmation code does not match.") +
                                                 "\r");
        EXPECT_EQ(field(form, "edtNewVC")->text(), kept ? "NEW.CODE1" : "");
        EXPECT_TRUE(field(form, "edtConfirmVC")->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), kept ? field(form, "edtConfirmVC") : field(form, "edtNewVC"));
    }
    // A mismatch is settled in the window, so none of the four attempts may reach the server.
    EXPECT_TRUE(server.callsTo("ZES CVC").empty());
}

TEST_F(VCEditTest, ChangingTheNewCodeAndLeavingItStartsTheCountAgain)
{
    TfrmVCEdit form(server.call(), "OLD.CODE1");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::setActiveWindow(&form);
    // Answers boxes however many come, as this test looks at the count and the fields and not at
    // the messages.
    boxes.answerOthersWith([](const ShownMessageBox &) { return IDOK; });
    field(form, "edtNewVC")->setFocus();
    type(field(form, "edtNewVC"), "NEW.CODE1");
    field(form, "edtConfirmVC")->setFocus();
    for (int i = 0; i < 3; ++i) {
        type(field(form, "edtConfirmVC"), "X");
        button(form, "btnOK")->click();
    }
    EXPECT_EQ(form.mismatchCount(), 3);
    field(form, "edtNewVC")->setFocus();
    type(field(form, "edtNewVC"), "NEW.CODE2");
    // Moving the focus out of the changed field is what sets the count back to 0.
    field(form, "edtConfirmVC")->setFocus();
    EXPECT_EQ(form.mismatchCount(), 0);
    type(field(form, "edtConfirmVC"), "X");
    button(form, "btnOK")->click();
    // Had the count gone on from 3, this would be the fourth mismatch and the field would be
    // empty.
    EXPECT_EQ(field(form, "edtNewVC")->text(), "NEW.CODE2");
}

TEST_F(VCEditTest, SameCodeAndServerRefusalAreReportedAndAcceptanceCloses)
{
    server.answer("ZES CVC", {"1", "The VERIFY CODE is too short."});
    TfrmVCEdit form(server.call(), "OLD.CODE1");
    boxes.answer(IDOK).answer(IDOK).answer(IDOK);

    // Typed in small letters, the code still equals OLD.CODE1. The single server call counted
    // further down belongs to the next attempt, so this one was stopped in the window.
    type(field(form, "edtNewVC"), "old.code1");
    type(field(form, "edtConfirmVC"), "old.code1");
    button(form, "btnOK")->click();
    EXPECT_EQ(boxes.shown().at(0).text, NotChanged + "The new code is the same as the current one.\r");
    EXPECT_TRUE(field(form, "edtNewVC")->text().isEmpty());

    // New code and confirmation differ in case alone and must count as a match, or the server
    // would not be asked.
    type(field(form, "edtNewVC"), "new.1");
    type(field(form, "edtConfirmVC"), "NEW.1");
    button(form, "btnOK")->click();
    EXPECT_EQ(boxes.shown().at(1).text, NotChanged + "The VERIFY CODE is too short.\r");
    EXPECT_TRUE(field(form, "edtNewVC")->text().isEmpty());
    ASSERT_EQ(server.callsTo("ZES CVC").size(), 1u);
    // Old, new and confirmation, each upper-cased and enciphered, joined by "^".
    const std::string param = server.callsTo("ZES CVC")[0].literals.at(0);
    const auto first = param.find('^'), second = param.find('^', first + 1);
    ASSERT_NE(second, std::string::npos);
    EXPECT_EQ(decipher(param.substr(0, first)), "OLD.CODE1");
    EXPECT_EQ(decipher(param.substr(first + 1, second - first - 1)), "NEW.1");
    EXPECT_EQ(decipher(param.substr(second + 1)), "NEW.1");

    // Queued after the refusal was used. Without it, the fake server would repeat its last answer
    // and refuse again.
    server.answer("ZES CVC", {"0"});
    type(field(form, "edtNewVC"), "NEW.CODE.22");
    type(field(form, "edtConfirmVC"), "NEW.CODE.22");
    button(form, "btnOK")->click();
    EXPECT_EQ(boxes.shown().at(2).text, "Your VERIFY CODE has been changed");
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(VCEditTest, OkIsTheDefaultButtonOnlyWhileAllThreeFieldsHoldText)
{
    // With no current code known, the old code field is open for the user to fill in.
    TfrmVCEdit form(server.call(), QString());
    EXPECT_TRUE(field(form, "edtOldVC")->isEnabled());
    EXPECT_FALSE(button(form, "btnOK")->isDefault());
    type(field(form, "edtOldVC"), "A");
    type(field(form, "edtNewVC"), "B");
    EXPECT_FALSE(button(form, "btnOK")->isDefault());
    type(field(form, "edtConfirmVC"), "C");
    EXPECT_TRUE(button(form, "btnOK")->isDefault());
    // Emptying one field again must take the default away, so that Enter does not submit an
    // incomplete form.
    field(form, "edtNewVC")->clear();
    EXPECT_FALSE(button(form, "btnOK")->isDefault());
}

TEST_F(VCEditTest, HelpAsksTheServerOnceAndSaysToEnterTheCurrentCodeWhenUnknown)
{
    server.answer("ZES AV HELP", {"Use 8 to 20 characters."});
    TfrmVCEdit unknown(server.call(), QString());
    boxes.answer(IDOK).answer(IDOK);
    button(unknown, "btnHelp")->click();
    button(unknown, "btnHelp")->click();
    const QString expected = "Enter your current verify code first.\r\nEnter a new verify code and then confirm it.\r\r"
                             "Use 8 to 20 characters.";
    EXPECT_EQ(boxes.shown().at(0).text, expected);
    EXPECT_EQ(boxes.shown().at(1).text, expected);
    // The fake server repeats its last answer, so a second request would give the same text; the
    // count of calls is what proves the help text was kept.
    EXPECT_EQ(server.callsTo("ZES AV HELP").size(), 1u);

    TfrmVCEdit known(server.call(), "OLD.1");
    boxes.answer(IDOK);
    button(known, "btnHelp")->click();
    // With the current code known, the first sentence is left out.
    EXPECT_EQ(boxes.shown().at(2).text, "Enter a new verify code and then confirm it.\r\rUse 8 to 20 characters.");
}

// ---- Division choice -------------------------------------------------------

TEST(SignonDivisions, ChoicesAreNumberedSortedAndPreselectTheDefault)
{
    // After the count, the second piece of a line is the name, the third the number and the fourth
    // the default mark. An item reads "(number) name", so "x^ZETA CLINIC^2^0" becomes "(2) ZETA
    // CLINIC".
    const DivisionChoices choices =
        BuildDivisionChoices({"3", "x^ZETA CLINIC^2^0", "x^alpha clinic^1^0", "x^Beta Clinic^3^1"});
    // The whole item text decides the order, as the list shows it.
    EXPECT_EQ(choices.items, QStringList({"(1) alpha clinic", "(2) ZETA CLINIC", "(3) Beta Clinic"}));
    // Counted from 0, so 2 is "(3) Beta Clinic", whose line ends in the mark "1".
    EXPECT_EQ(choices.defaultIndex, 2);
    // Two divisions share the number 2, so the name settles their order.
    EXPECT_EQ(BuildDivisionChoices({"2", "x^b^2^0", "x^A^2^0"}).items, QStringList({"(2) A", "(2) b"}));
    EXPECT_TRUE(BuildDivisionChoices({"0"}).items.isEmpty());
    // The number is the text between the brackets and may hold letters; an item without brackets
    // gives an empty string.
    EXPECT_EQ(DivisionNumberOfChoice("(500GA) NORTH COMMUNITY CLINIC"), "500GA");
    EXPECT_EQ(DivisionNumberOfChoice("no number"), "");
}

TEST(SignonDivisions, OneDivisionIsPreselectedAndOkChoosesIt)
{
    ModalDriver modals;
    QString title, label;
    modals.on<TSelDivForm>([&](TSelDivForm &f) {
        title = f.windowTitle();
        label = ChildNamed<QLabel>(f, "lblSelect")->text();
        auto *list = ChildNamed<QListWidget>(f, "lstDivisions");
        EXPECT_EQ(list->count(), 1);
        // The division carries the default mark, so it is selected on opening and OK works
        // straight away.
        EXPECT_EQ(list->currentRow(), 0);
        ChildNamed<QPushButton>(f, "btnOK")->click();
    });
    // The whole item text is returned, not just the number; DivisionNumberOfChoice gets the number
    // out of it.
    EXPECT_EQ(ChooseDivision({"1", "500^SPRINGFIELD MEDICAL CENTER^500^1"}), "(500) SPRINGFIELD MEDICAL CENTER");
    EXPECT_EQ(title, "Select Division");
    EXPECT_EQ(label, "Must Select Division To Continue Signon!");
}

TEST(SignonDivisions, OkWithoutSelectionComplainsHelpExplainsAndDoubleClickChooses)
{
    ScriptedMessageBoxes boxes;
    boxes.answer(IDOK).answer(IDOK);
    // Neither line has the default mark, so nothing is selected and OK has to complain.
    TSelDivForm form({"2", "x^EAST^2^0", "x^WEST^1^0"});
    auto *list = ChildNamed<QListWidget>(form, "lstDivisions");
    EXPECT_EQ(list->currentRow(), -1);
    ChildNamed<QPushButton>(form, "btnOK")->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "A Division was not selected!");
    ChildNamed<QPushButton>(form, "btnHelp")->click();
    EXPECT_EQ(boxes.shown()[1].text,
              "Select a division from the list and click OK.  A division must be selected in order to continue "
              "with your signon.  To abort process click on Cancel but signon will NOT be completed.");
    // Shown only now, as the mouse events below need a visible list with its rows laid out.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QRect second = list->visualItemRect(list->item(1));
    // A plain click goes before the double click, as it does with a real mouse.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_EQ(form.choice(), "(2) EAST"); // the list is sorted: "(1) WEST" first
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST(SignonDivisions, CancelChoosesNothing)
{
    ModalDriver modals;
    modals.on<TSelDivForm>([](TSelDivForm &f) { ChildNamed<QPushButton>(f, "btnCancel")->click(); });
    // The empty string tells the caller that the user gave up, even though the division offered
    // was marked as default.
    EXPECT_EQ(ChooseDivision({"1", "x^ONE^1^1"}), "");
}

#include "signon_windows_test.moc"
