/*
 * Lets the user edit how the sign-on window looks and where it opens. The dialog holds a pending
 * copy of the colours and font, and the colour and font handlers change only that copy. OK
 * compares the copy with the shared current values, stores what differs, then has the sign-on
 * window apply the result. Defaults does not wait for OK: it changes the stored and shared values
 * at once, so a later Cancel does not bring the old ones back.
 */
#include "broker/windows/fSignonConfig.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QFontDialog>

#include "broker/windows/BrokerHelp.h"
#include "broker/windows/SignonValues.h"
#include "broker/windows/fSignon.h"
#include "common/MessageBox.h"
#include "common/WQFn.h"
#include "ui_fSignonConfig.h"
#include "ui_fSignonDialog.h"

TfrmSignonDialog::TfrmSignonDialog(const QString &question, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSignonDialog>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    ui->lblQuestion->setText(question);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnNo, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmSignonDialog::~TfrmSignonDialog() = default;

QString TfrmSignonDialog::question() const
{
    return ui->lblQuestion->text();
}

bool AskSignonQuestion(const QString &question, QWidget *parent)
{
    // Escape and closing the window reject the dialog, so both count as NO. For the colour and
    // font questions that means going on to the picker.
    TfrmSignonDialog dialog(question, parent);
    return dialog.exec() == QDialog::Accepted;
}

TfrmSignonConfig::TfrmSignonConfig(TfrmSignon &signon)
    : QDialog(&signon), ui(std::make_unique<Ui::TfrmSignonConfig>()), m_signon(signon)
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The ids given to the buttons here are the first number in the stored position and size
    // texts, so renumbering them would change the meaning of settings already saved.
    m_position = new QButtonGroup(this);
    m_position->addButton(ui->rbPosCenter, 0);
    m_position->addButton(ui->rbPosCurrent, 1);
    m_position->addButton(ui->rbPosRemember, 2);
    m_size = new QButtonGroup(this);
    m_size->addButton(ui->rbSizeNormal, 0);
    m_size->addButton(ui->rbSizeCurrent, 1);
    m_size->addButton(ui->rbSizeRemember, 2);
    presetFromCurrent();
    // Connected after the preset so that opening the dialog asks nothing.
    connect(ui->rbBackSelectNew, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbBackSelectNewClick();
    });
    connect(ui->rbBackCurrent, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbBackCurrentClick();
    });
    connect(ui->btnChangeFont, &QPushButton::clicked, this, &TfrmSignonConfig::btnChangeFontClick);
    connect(ui->btnDefaults, &QPushButton::clicked, this, &TfrmSignonConfig::btnDefaultsClick);
    connect(ui->btnOK, &QPushButton::clicked, this, &TfrmSignonConfig::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->btnHelp, &QPushButton::clicked, this, &TfrmSignonConfig::btnHelpClick);
}

TfrmSignonConfig::~TfrmSignonConfig() = default;

void TfrmSignonConfig::presetFromCurrent()
{
    const TSignonValues &current = SignonCurrent();
    // The text before the first caret is the button id: "2^40^100" gives 2. Empty or non-numeric
    // text gives 0 because toInt fails to 0, and a number outside 0 to 2, such as 7, also becomes
    // 0, so button() is not asked for an id it lacks.
    auto choice = [](const QString &text) {
        const int c = Piece(text, QChar('^'), 1).toInt();
        return c >= 0 && c <= 2 ? c : 0;
    };
    m_position->button(choice(current.PosText))->setChecked(true);
    m_size->button(choice(current.SizeText))->setChecked(true);
    {
        // btnDefaultsClick calls this again once the handlers are connected; the blocker keeps the
        // toggle from running rbBackCurrentClick.
        const QSignalBlocker block(ui->rbBackCurrent);
        ui->rbBackCurrent->setChecked(true);
    }
    m_back = current.BackColor;
    m_textColor = current.TextColor;
    m_fontText = current.FontText;
    m_styleText = current.StyleText;
    m_font = current.Font;
}

void TfrmSignonConfig::rbBackCurrentClick()
{
    // Drops a colour picked earlier in this dialog.
    m_back = SignonCurrent().BackColor;
}

void TfrmSignonConfig::rbBackSelectNewClick()
{
    if (AskSignonQuestion(QStringLiteral("Do you want to use the standard Windows Window Background Color?"), this)) {
        m_back = clWindow;
        return;
    }
    // A pending value of 0 starts the picker at the window colour. Cancelling it leaves m_back
    // unchanged even though the "select new" button stays checked.
    QColorDialog dialog(ColorFromWindowsValue(m_back == 0 ? clWindow : m_back, palette()), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    if (dialog.exec() == QDialog::Accepted)
        m_back = WindowsValueFromColor(dialog.currentColor());
}

void TfrmSignonConfig::btnChangeFontClick()
{
    if (AskSignonQuestion(QStringLiteral("Do you want to use the Default Font face and size?"), this)) {
        // Takes face, size and style from the defaults but leaves the pending text colour alone.
        const TSignonValues &defaults = SignonDefaults();
        m_font = defaults.Font;
        m_fontText = defaults.FontText;
        m_styleText = defaults.StyleText;
        return;
    }
    QFontDialog fonts(m_font, this);
    fonts.setOption(QFontDialog::DontUseNativeDialog, true);
    if (fonts.exec() != QDialog::Accepted)
        return;
    m_font = fonts.selectedFont();
    m_fontText = FontTextOf(m_font);
    m_styleText = StyleTextOf(m_font);
    // Qt's font dialog has no colour; the text colour is picked right after.
    QColorDialog colors(ColorFromWindowsValue(m_textColor, palette()), this);
    colors.setWindowTitle(QStringLiteral("Font Color"));
    colors.setOption(QColorDialog::DontUseNativeDialog, true);
    // Cancelling the colour picker still keeps the font chosen just before; only the colour stays
    // as it was.
    if (colors.exec() == QDialog::Accepted)
        m_textColor = WindowsValueFromColor(colors.currentColor());
}

void TfrmSignonConfig::btnDefaultsClick()
{
    if (TopmostMessageBox(QStringLiteral("Are you sure you want to reset all settings to their defaults?"),
                          windowTitle(), MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // Stored values go first, then the shared ones are overwritten. presetFromCurrent and the two
    // sign-on window calls must come last, because the controls are refilled from the shared
    // values.
    DeleteStoredSignonValues();
    SignonCurrent() = SignonDefaults();
    SignonCurrent().PosText = QStringLiteral("0");
    SignonCurrent().SizeText = QStringLiteral("0");
    presetFromCurrent();
    m_signon.applyIntroAppearance();
    m_signon.placeWindow();
}

void TfrmSignonConfig::btnOKClick()
{
    TSignonValues &current = SignonCurrent();
    const TSignonValues &defaults = SignonDefaults();
    const int pos = m_position->checkedId();
    const int size = m_size->checkedId();
    // The position is written as id, top, left, while the size below is id, width, height. With
    // button 2 and the window at x 100, y 40 this gives "2^40^100"; size button 1 at 640 by 480
    // gives "1^640^480". Id 0, or -1 when nothing is checked, gives a plain "0".
    const QString posText =
        pos <= 0 ? QStringLiteral("0") : QStringLiteral("%1^%2^%3").arg(pos).arg(m_signon.y()).arg(m_signon.x());
    const QString sizeText = size <= 0
                                 ? QStringLiteral("0")
                                 : QStringLiteral("%1^%2^%3").arg(size).arg(m_signon.width()).arg(m_signon.height());
    // Unchanged fields are skipped, so nothing is stored for them. The value is what gets compared
    // and kept in memory, the text is its stored form: a colour is compared as a number but stored
    // as a string.
    auto update = [](auto &field, const auto &value, const char *name, const QString &text, const QString &dflt) {
        if (field == value)
            return;
        field = value;
        StoreSignonValue(QString::fromLatin1(name), text, dflt);
    };
    update(current.BackColor, m_back, IntroBackClrValue, QString::number(m_back), QString::number(defaults.BackColor));
    update(current.TextColor, m_textColor, IntroTextClrValue, QString::number(m_textColor),
           QString::number(defaults.TextColor));
    update(current.FontText, m_fontText, IntroTextFontValue, m_fontText, defaults.FontText);
    update(current.StyleText, m_styleText, IntroTextStyleValue, m_styleText, defaults.StyleText);
    update(current.PosText, posText, SignonPosValue, posText, QStringLiteral("0"));
    update(current.SizeText, sizeText, SignonSizValue, sizeText, QStringLiteral("0"));
    // Rebuilt from the two texts updated above, so it must follow them; the shared font then
    // agrees with the texts.
    current.Font = FontFromTexts(current.FontText, current.StyleText, defaults.Font);
    m_signon.applyIntroAppearance();
    m_signon.placeWindow();
    accept();
}

void TfrmSignonConfig::btnHelpClick()
{
    ShowBrokerHelp(windowTitle(),
                   QStringLiteral("Window Position and Window Size: \"Center\" and \"Normal\" open the sign-on window "
                                  "as designed, \"Current\" keeps where it is now, \"Remember\" keeps where it was "
                                  "when it last closed.\r\nIntro Text: choose the background colour and the font of "
                                  "the introductory text.\r\n\"Defaults\" puts every setting back as designed."));
}

bool TSignonConfiguration::ShowModal(TfrmSignon &signon)
{
    // The dialog keeps a reference to the sign-on window and is its child, so that window must
    // outlive this call. Defaults followed by Cancel returns false although the settings have
    // changed.
    TfrmSignonConfig dialog(signon);
    return dialog.exec() == QDialog::Accepted;
}
