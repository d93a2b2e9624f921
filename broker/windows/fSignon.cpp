/*
 * Runs the sign-on window: it shows the server's introductory text, sends the enciphered codes
 * through m_call and turns the reply into accepted or rejected. The constructor fills the
 * process-wide SignonDefaults, derives SignonCurrent from them, and places and colours the window
 * accordingly. The first show switches the help file and loads the introduction. btnOkClick
 * records the outcome in m_signedOn, m_duz and m_failureText. Closing goes through done, which
 * stores size and position where wanted, clears the codes and restores the help file.
 */
#include "broker/windows/fSignon.h"

#include <QCoreApplication>
#include <QMenu>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include "broker/Cipher.h"
#include "broker/ErrorDisplay.h"
#include "broker/SignonReplies.h"
#include "broker/windows/BrokerHelp.h"
#include "broker/windows/ZPQRichEdit.h"
#include "broker/windows/fErrMsg.h"
#include "broker/windows/fSignonConfig.h"
#include "broker/windows/fSignonMsg.h"
#include "common/MessageBox.h"
#include "common/SettingsStore.h"
#include "common/WQFn.h"
#include "common/Win1252.h"
#include "ui_fSignon.h"

namespace {
// Keeps a code field in capitals, whatever the user types or pastes.
void keepUpperCase(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = edit->cursorPosition();
        const bool modified = edit->isModified();
        // setText raises textChanged again, but by then the text is in capitals and the nested
        // call returns at once. It also moves the cursor to the end and resets the modified flag,
        // hence the two values saved above.
        edit->setText(upper);
        edit->setCursorPosition(cursor);
        edit->setModified(modified);
    });
}

// Overwrites a byte string that held a code before it is released.
void wipe(std::string &s)
{
    // Writing through volatile keeps the compiler from dropping stores to a buffer that is not
    // read again. clear comes last, because it sets the size to 0 and the loop would have nothing
    // to overwrite.
    volatile char *p = s.data();
    for (std::size_t i = 0; i < s.size(); ++i)
        p[i] = 0;
    s.clear();
}

QRect availableGeometryOf(const QWidget *w)
{
    const QScreen *screen = w->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    // Without any screen a fixed area is used, so that centring still has a rectangle to work
    // with.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

int screenWidthOf(const QWidget *w)
{
    const QScreen *screen = w->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 1024;
}
} // namespace

// Returns 0 when the window is not to be maximised and the font stays as it is. A scheme name
// containing "large" in any case gives 15 on a width of 1024; a width of 640 gives 9 under any
// scheme; 1280 without such a name gives 0.
int SignonMaximisedFontSize(const QString &appearanceScheme, int screenWidth)
{
    if (appearanceScheme.contains(QStringLiteral("LARGE"), Qt::CaseInsensitive) || screenWidth < 800)
        return IntroFontSizeForScreenWidth(screenWidth);
    return 0;
}

TfrmSignon::TfrmSignon(SignonCall call, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSignon>()), m_call(std::move(call))
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    LibraryVersion = QStringLiteral("ZPQ*1.1*50");
    // Depends on the path of the running program, compared with case; mnuPropertiesClick uses it
    // to decide whether to minimise this window.
    m_inSharedManager = QCoreApplication::applicationFilePath().contains(QStringLiteral("Quillmoor"));

    ui->imgSignon->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(48, 48));
    ui->introText->setAutoUrlDetect(true);

    auto *menu = new QMenu(this);
    m_actProperties = menu->addAction(QStringLiteral("&Properties..."));
    m_actAbout = menu->addAction(QStringLiteral("&About ") + QStringLiteral("Relvane"));
    ui->btnWindowMenu->setMenu(menu);
    connect(m_actProperties, &QAction::triggered, this, &TfrmSignon::mnuPropertiesClick);
    connect(m_actAbout, &QAction::triggered, this, &TfrmSignon::mnuAboutClick);

    keepUpperCase(ui->accessCode);
    keepUpperCase(ui->verifyCode);
    connect(ui->btnOk, &QPushButton::clicked, this, &TfrmSignon::btnOkClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TfrmSignon::reject);

    // A large appearance scheme or a small screen: the window fills the
    // screen and the introductory text grows with the screen.
    const QString scheme = SettingsStore(SettingsStore::Root::CurrentUser, QStringLiteral("Control Panel\\Appearance"))
                               .readString(QStringLiteral("Current"));
    const int fontSize = SignonMaximisedFontSize(scheme, screenWidthOf(this));
    if (fontSize > 0) {
        QFont font = ui->introText->font();
        font.setPointSize(fontSize);
        // Has to happen before the defaults are captured below, so that the enlarged font counts
        // as the designed one.
        ui->introText->setFont(font);
        m_maximised = true;
    }

    QRect designed(0, 0, 779, 580);
    // Centres the designed size on the usable area: on 1920 by 1040 starting at 0,0 the window's
    // left is 570 and its top 230.
    designed.moveCenter(availableGeometryOf(this).center());
    // The order matters, since loading starts from the defaults and lays the stored values over
    // them. Both objects are shared by the process, so a new sign-on window replaces what an
    // earlier one left there.
    SignonDefaults() = DesignedSignonValues(designed, ui->introText->font());
    SignonCurrent() = LoadSignonValues(SignonDefaults());
    // The normal rectangle is set before maximising, so that the window has a size and place to
    // return to.
    placeWindow();
    if (m_maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
    applyIntroAppearance();
    ui->accessCode->setFocus();
}

TfrmSignon::~TfrmSignon()
{
    // Also covers a window destroyed without having gone through done.
    clearCodes();
}

TZPQRichEdit *TfrmSignon::introText() const
{
    return ui->introText;
}
QLabel *TfrmSignon::lblServer() const
{
    return ui->lblServer;
}
QLabel *TfrmSignon::lblVolume() const
{
    return ui->lblVolume;
}
QLabel *TfrmSignon::lblUCI() const
{
    return ui->lblUCI;
}
QLabel *TfrmSignon::lblPort() const
{
    return ui->lblPort;
}
QLineEdit *TfrmSignon::accessCode() const
{
    return ui->accessCode;
}
QLineEdit *TfrmSignon::verifyCode() const
{
    return ui->verifyCode;
}
QPushButton *TfrmSignon::btnOk() const
{
    return ui->btnOk;
}
QPushButton *TfrmSignon::btnCancel() const
{
    return ui->btnCancel;
}
QCheckBox *TfrmSignon::cbxChangeVerifyCode() const
{
    return ui->cbxChangeVerifyCode;
}
QToolButton *TfrmSignon::btnWindowMenu() const
{
    return ui->btnWindowMenu;
}

void TfrmSignon::setServerInfo(const std::vector<std::string> &setupLines)
{
    const TSignonSetupReply setup = ReadSignonSetupReply(setupLines);
    ui->lblServer->setText(Win1252ToUnicode(setup.Server));
    ui->lblVolume->setText(Win1252ToUnicode(setup.Volume));
    ui->lblUCI->setText(Win1252ToUnicode(setup.UCI));
    ui->lblPort->setText(Win1252ToUnicode(setup.Port));
}

void TfrmSignon::placeWindow()
{
    const QRect rect = SignonWindowRect(SignonCurrent(), SignonDefaults(), availableGeometryOf(this));
    resize(rect.size());
    move(rect.topLeft());
}

void TfrmSignon::applyIntroAppearance()
{
    const TSignonValues &current = SignonCurrent();
    QPalette pal = ui->introText->palette();
    // System colours are looked up in the dialog's palette, not in the text area's, which this
    // method changes itself.
    const QPalette system = palette();
    // A background of 0 is taken as not set and becomes clWindow, while a text colour of 0 is used
    // as it is.
    const int back = current.BackColor == 0 ? clWindow : current.BackColor;
    pal.setColor(QPalette::Base, ColorFromWindowsValue(back, system));
    pal.setColor(QPalette::Text, ColorFromWindowsValue(current.TextColor, system));
    ui->introText->setPalette(pal);
    ui->introText->setFont(current.Font);
}

void TfrmSignon::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; they need no set-up.
    if (event->spontaneous())
        return;
    // The previous help file is saved only once; saving it on a second show would record the
    // broker's own file as the one to restore.
    if (!m_helpFileSwitched) {
        m_savedHelpFile = ApplicationHelpFile();
        SetApplicationHelpFile(BrokerHelpFilePath());
        m_helpFileSwitched = true;
    }
    if (!m_introLoaded)
        loadIntroText();
}

void TfrmSignon::loadIntroText()
{
    // Set before the call, so an introduction that fails to load is reported once and not
    // requested again at the next show.
    m_introLoaded = true;
    RunShowingErrors([this] {
        const std::vector<std::string> lines = m_call("ZES INTRO MSG", {});
        QStringList text;
        for (const auto &line : lines)
            text << Win1252ToUnicode(line);
        ui->introText->setPlainTextWithLinks(text.join(QChar('\n')));
    });
}

void TfrmSignon::clearCodes()
{
    ui->accessCode->clear();
    ui->verifyCode->clear();
}

void TfrmSignon::btnOkClick()
{
    m_signedOn = false;
    try {
        // The codes travel as one text, access code first: "AB" and "CD" are enciphered as
        // "AB;CD". Each byte string is wiped as soon as the next step no longer needs it.
        std::string codes = UnicodeToWin1252(ui->accessCode->text()) + ";" + UnicodeToWin1252(ui->verifyCode->text());
        std::string enciphered = EncipherCode(codes);
        wipe(codes);
        const std::vector<std::string> answer = m_call("ZES AV CODE", {enciphered});
        wipe(enciphered);
        const TAccessCodeReply reply = ReadAccessCodeReply(answer);
        if (reply.Refused) {
            m_failureText = Win1252ToUnicode(reply.MessageText);
            ShowErrMsg(m_failureText);
            // Ends through done and not reject, because reject would replace the server's message
            // in m_failureText with the text for a cancelled sign-on.
            done(QDialog::Rejected);
            return;
        }
        if (reply.VerifyCodeExpired) {
            TopmostMessageBox(QStringLiteral("You must change your VERIFY CODE at this time."),
                              QStringLiteral("Warning"), MB_OK | MB_ICONWARNING);
            // An expired code lets the user in only if a change handler is set and reports
            // success. The window closes in both cases.
            if (ChangeVerifyCode && ChangeVerifyCode(ui->verifyCode->text())) {
                m_signedOn = true;
                m_duz = reply.DUZ;
            } else {
                m_failureText = QStringLiteral("Expired Verify Code");
            }
            done(m_signedOn ? QDialog::Accepted : QDialog::Rejected);
            return;
        }
        // An empty user number is a refusal as well as "0": nobody signs on
        // without one.
        if (!reply.HasUser()) {
            // Here the window stays open: both fields are emptied and the user can try again.
            clearCodes();
            ShowErrMsg(Win1252ToUnicode(reply.MessageText));
            ui->accessCode->setFocus();
            return;
        }
        m_signedOn = true;
        m_duz = reply.DUZ;
        // A change the user asked for does not affect the sign-on, so its result is not used. It
        // has to run before done, which clears the verify code passed here.
        if (ui->cbxChangeVerifyCode->isChecked() && ChangeVerifyCode)
            ChangeVerifyCode(ui->verifyCode->text());
        if (reply.HasPostSignonMessage) {
            QStringList message;
            for (const std::string &line : reply.PostSignonMessage)
                message << Win1252ToUnicode(line);
            ShowSignonMessage(message);
        }
        done(QDialog::Accepted);
    } catch (const std::exception &error) {
        // The sign-on cannot go on; the user learns why before it ends.
        m_signedOn = false;
        // error.what() is decoded as Windows-1252, like the server's texts.
        ShowErrMsg(Win1252ToUnicode(error.what()));
        reject();
    } catch (...) {
        m_signedOn = false;
        reject();
    }
}

// Serves the Cancel button, the Escape key and the exceptions caught in btnOkClick.
// QDialog::reject goes on to done, so the clean-up there runs for these endings too.
void TfrmSignon::reject()
{
    m_signedOn = false;
    m_failureText = QString::fromLatin1(UserCancelledText);
    QDialog::reject();
}

void TfrmSignon::done(int result)
{
    const TSignonValues &current = SignonCurrent();
    // Choice 2 means the last size is remembered: 800 by 600 is stored as "2^800^600". A maximised
    // window is left out, as its size is the screen's and not one the user set.
    if (Piece(current.SizeText, QChar('^'), 1) == QStringLiteral("2") && !isMaximized()) {
        const QString text = QStringLiteral("2^%1^%2").arg(width()).arg(height());
        SettingsStore(SettingsStore::Root::CurrentUser, QString::fromLatin1(SignonSettingsKey))
            .writeString(QString::fromLatin1(SignonSizValue), text);
        // Keeps the values in memory in step with the store.
        SignonCurrent().SizeText = text;
    }
    if (Piece(current.PosText, QChar('^'), 1) == QStringLiteral("2") && !isMaximized()) {
        // Top comes before left, so a window at x 100 and y 40 is stored as "2^40^100".
        const QString text = QStringLiteral("2^%1^%2").arg(y()).arg(x());
        SettingsStore(SettingsStore::Root::CurrentUser, QString::fromLatin1(SignonSettingsKey))
            .writeString(QString::fromLatin1(SignonPosValue), text);
        SignonCurrent().PosText = text;
    }
    clearCodes();
    // The flag makes this happen once per switch; a window that was never shown has nothing to
    // restore.
    if (m_helpFileSwitched) {
        SetApplicationHelpFile(m_savedHelpFile);
        m_helpFileSwitched = false;
    }
    QDialog::done(result);
}

void TfrmSignon::mnuPropertiesClick()
{
    const bool minimise = m_inSharedManager;
    // In this mode the window is minimised while the modal configuration is open and brought back
    // to normal afterwards.
    if (minimise)
        showMinimized();
    TSignonConfiguration configuration;
    configuration.ShowModal(*this);
    if (minimise)
        showNormal();
}

void TfrmSignon::mnuAboutClick()
{
    // Reuses the error window for its layout; only the title and the message differ.
    TfrmErrMsg about(this);
    about.setWindowTitle(QStringLiteral("About Relvane"));
    about.setMessage(QStringLiteral("Relvane Version is ") + LibraryVersion);
    about.exec();
}
