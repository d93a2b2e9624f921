// The patient's preferences as start-up applies them: the indication list and its code, Apply, the discharge and
// message-recipient boxes, the memos' change flags, the no-draw weekdays and the bridging comments.
#include "flowsheet/fAnticoagulator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>
#include <utility>

#include "common/MessageBox.h"
#include "common/ShortDate.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/fBridgeComment.h"
#include "flowsheet/mRecordLayouts.h"
#include "flowsheet/rCalls.h"
#include "ui_EnterInfoPage.h"
#include "ui_ExitPage.h"
#include "ui_HeaderPanel.h"
#include "ui_PreferencesPage.h"

namespace {

// The edit colours of the preferences: the window colour of an edit that
// takes input, the light grey of the stop date box while it does not, and the
// menu colour of the persons memo while it does not.
QColor windowColour()
{
    return QApplication::palette().color(QPalette::Base);
}
const QColor kLightGrey(211, 211, 211);
const QColor kMenuColour(240, 240, 240);

void setEditColour(QWidget *edit, const QColor &colour)
{
    QPalette palette = edit->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, colour);
    edit->setPalette(palette);
}

// A radio button unticked by code: auto-exclusive buttons refuse to untick
// the one that is ticked.
void untick(QRadioButton *button)
{
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(exclusive);
}

// The memo's text changed (typed, pasted or loaded), not merely re-set to
// what it held.
void onContentChange(QPlainTextEdit *memo, QObject *context, std::function<void()> changed)
{
    QObject::connect(memo, &QPlainTextEdit::textChanged, context,
                     [memo, changed = std::move(changed), last = memo->toPlainText()]() mutable {
                         QString now = memo->toPlainText();
                         if (now == last)
                             return;
                         last = std::move(now);
                         changed();
                     });
}

// The persons who may take a message, as one sentence for the header label:
// "A, B, & C." Lines already ending in "," or "." keep their own mark; a
// last line beginning with "&" gets no second one.
QString PersonsText(const QStringList &lines)
{
    QString text;
    const qsizetype n = lines.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QString &line = lines[i];
        if (i < n - 1) {
            text += line;
            if (!line.endsWith(u','))
                text += u',';
            text += u' ';
        } else {
            if (n > 1 && !line.startsWith(u'&'))
                text += QStringLiteral(" & ");
            text += line;
            if (!line.endsWith(u'.'))
                text += u'.';
        }
    }
    return text;
}

const QString kInactivePatient = QStringLiteral("Inactive Patient");
const QString kComplexPatient = QStringLiteral("Complex Patient");

} // namespace

void TfrmZavuruzoredaz::setupPreferencesArea()
{
    connect(m_header->cbxIndic, &TWQComboBox::OnChange, lifetime(), [this] { cbxIndicChange(); });
    connect(m_prefs->btnCUpdate, &QPushButton::clicked, lifetime(), [this] { btnCUpdateClick(); });
    connect(m_prefs->ckbPmsg, &QCheckBox::toggled, lifetime(), [this] { ckbPmsgClick(); });
    connect(m_prefs->ckbDC, &QCheckBox::toggled, lifetime(), [this] { ckbDCClick(); });
    connect(m_prefs->ckbBridging, &QCheckBox::toggled, lifetime(), [this] { ckbBridgingClick(); });
    connect(m_prefs->ckbBridgeComments, &QCheckBox::toggled, lifetime(), [this] { ckbBridgeCommentsClick(); });
    onContentChange(m_prefs->memSpInE, lifetime(), [this] { memSpInEChange(); });
    onContentChange(m_prefs->memRisk, lifetime(), [this] { memRiskChange(); });
    onContentChange(m_prefs->memPeople, lifetime(), [this] { memPeopleChange(); });
    setupPreferenceChecks();
}

// Fills the indication list for the visit's date. A clinic whose indication
// parameter is missing keeps the list it had. The diagnoses the clinic files
// with every encounter are left out (they need no choosing); "Other" comes last.
void TfrmZavuruzoredaz::LoadIndications()
{
    const QStringList lines = RpcLines("BLIXSET INDICS", {m_state.VisitDateTime});
    if (lines.value(0) == QLatin1String("0")) {
        TopmostMessageBox(QStringLiteral("BLIX INDICATIONS FOR CARE Parameter is corrupt.\r\nContact IRM."),
                          QStringLiteral("Configuration Required"), MB_ICONERROR);
        return;
    }
    const QString primary = m_state.ClinicSettings.AutoPrimaryIndicationCode;
    const QString secondary = m_state.ClinicSettings.AutoSecondaryIndicationCode;
    TWQListItems &items = m_header->cbxIndic->Items;
    items.Clear();
    for (const QString &line : lines) {
        const QString code = ParseIndicationLine(line).Code;
        if ((!primary.isEmpty() && code == primary) || (!secondary.isEmpty() && code == secondary))
            continue;
        items.Add(line);
    }
    items.Add(QStringLiteral("Other"));
}

void TfrmZavuruzoredaz::LoadIndicationFromRecord(const QString &text, const QString &code)
{
    m_header->cbxIndic->SetTextAndLookup(text);
    if (m_exit->edtICD9->text().isEmpty())
        m_exit->edtICD9->setText(code);
}

// A chosen indication gives its diagnosis code. Not while the window is being
// loaded: start-up sets the indication and its code from the record itself.
void TfrmZavuruzoredaz::cbxIndicChange()
{
    if (WindowLoading())
        return;
    TWQComboBox *list = m_header->cbxIndic;
    list->setDropDownOpen(false);
    const int index = list->ItemIndex();
    if (IndicationChanging || index < 0)
        return;
    IndicationChanging = true;
    struct Reset {
        bool &flag;
        ~Reset() { flag = false; }
    } reset{IndicationChanging};

    const TIndicationLine item = ParseIndicationLine(list->Items.Strings(index));
    if (item.Text != QLatin1String("Other"))
        m_exit->edtICD9->setText(item.Code);
    else
        LookupOtherIndication();
}

// Apply: the preference boxes become the codes that are filed with the record
// header, and the header's status texts follow them.
void TfrmZavuruzoredaz::btnCUpdateClick()
{
    m_state.AMMedsFlag = QStringLiteral("0");
    m_state.MessagePermissionFlag = QStringLiteral("1");

    if (m_prefs->ckbAMmeds->isChecked()) {
        m_state.AMMedsFlag = QStringLiteral("1");
        m_info->lblAM->show();
    } else {
        m_info->lblAM->hide();
    }

    if (m_prefs->ckbMsg->isChecked()) {
        m_state.MessagePermissionFlag = QStringLiteral("2");
        m_header->lblMSG->setText(QStringLiteral("OK to leave anticoag information on answering machine. "));
    } else {
        m_header->lblMSG->setText(
            QStringLiteral("Pt has not given permission to leave anticoag messages on answering machine. "));
    }

    if (m_prefs->rbStand->isChecked()) {
        m_header->lblComplex->hide();
        m_state.Complexity = 0;
    }
    if (m_prefs->rbComp->isChecked()) {
        m_header->lblComplex->show();
        m_state.Complexity = 1;
    }
    if (m_prefs->ckbDC->isChecked())
        m_state.Complexity = 2;

    if (m_prefs->ckbSA->isChecked()) {
        m_state.SignedAgreementFlag = QStringLiteral("Y");
        m_header->lblSign->setText(QStringLiteral("Pt has a signed agreement."));
    } else {
        m_state.SignedAgreementFlag = QStringLiteral("N");
        m_header->lblSign->setText(QStringLiteral("NO signed agreement"));
    }

    // Without persons the header must not go on naming any.
    if (!m_prefs->ckbPmsg->isChecked()) {
        m_header->lblPMsg->hide();
        m_state.PeopleChanged = false;
        return;
    }
    m_header->lblPMsg->show();
    const QStringList persons = LinesOf(m_prefs->memPeople);
    if (persons.isEmpty()) {
        m_prefs->ckbPmsg->setChecked(false);
        m_header->lblPMsg->hide();
        m_state.PeopleChanged = false;
        return;
    }
    if (!persons.first().isEmpty())
        m_header->lblPMsg->setText(QStringLiteral("OK to leave anticoag message with ") + PersonsText(persons));
    else
        TopmostMessageBox(QStringLiteral("Please enter person(s) allowed to take message"),
                          QStringLiteral("Identify Person(s)"), MB_ICONWARNING);
}

// The persons memo takes input only while permission is given; taking the
// permission away forgets the persons.
void TfrmZavuruzoredaz::ckbPmsgClick()
{
    QPlainTextEdit *memo = m_prefs->memPeople;
    if (m_prefs->ckbPmsg->isChecked()) {
        setEditColour(memo, windowColour());
        memo->setEnabled(true);
        memo->setReadOnly(false);
    } else {
        setEditColour(memo, kMenuColour);
        memo->setEnabled(false);
        memo->setReadOnly(true);
        memo->clear();
    }
}

// Discharge from the clinic: a stop date (today) instead of a duration, no
// next draw, no complexity and no lab orders. Unticking brings the normal
// state back, with the loaded next draw (or today). A record opened
// discharged keeps the stop date it was filed with: only a discharge made
// after the load is dated today.
void TfrmZavuruzoredaz::ckbDCClick()
{
    const bool discharged = m_prefs->ckbDC->isChecked();
    m_prefs->edtDur->setEnabled(!discharged);
    m_prefs->lblStop->setEnabled(discharged);
    m_prefs->edtStop->setEnabled(discharged);
    setEditColour(m_prefs->edtStop, discharged ? windowColour() : kLightGrey);
    m_header->lblComplex->setText(discharged ? kInactivePatient : kComplexPatient);
    m_header->lblComplex->setVisible(discharged);
    m_exit->dtpNextApp->setVisible(!discharged);
    m_exit->gbxReturnForINR->setVisible(!discharged);

    if (discharged) {
        if (!WindowLoading())
            m_prefs->edtStop->setText(FormatShortDate(Today()));
        untick(m_prefs->rbComp);
        untick(m_prefs->rbStand);
        m_prefs->rbComp->setEnabled(false);
        m_prefs->rbStand->setEnabled(false);
        m_exit->ckbINROrder->setChecked(false);
        m_exit->ckbINROrder->setEnabled(false);
        m_exit->ckbCBC->setChecked(false);
        m_exit->ckbCBC->setEnabled(false);
        return;
    }

    m_prefs->edtStop->clear();
    m_prefs->rbComp->setEnabled(true);
    m_prefs->rbStand->setEnabled(true);
    m_prefs->rbStand->setChecked(true);
    const bool inrOrderable = !m_state.ClinicSettings.INROrderItem.isEmpty();
    m_exit->ckbINROrder->setEnabled(inrOrderable);
    m_exit->ckbINROrder->setChecked(inrOrderable);
    m_exit->ckbCBC->setEnabled(!m_state.ClinicSettings.CBCOrderItem.isEmpty());
    m_exit->ckbCBC->setChecked(false);
    m_exit->dtpNextApp->setDate(m_state.LoadedNextDrawDate.isValid() ? m_state.LoadedNextDrawDate.date() : Today());
}

void TfrmZavuruzoredaz::memSpInEChange()
{
    m_state.SpecialInstructionsChanged = true;
}
void TfrmZavuruzoredaz::memRiskChange()
{
    m_state.RisksChanged = true;
}
void TfrmZavuruzoredaz::memPeopleChange()
{
    m_state.PeopleChanged = true;
}

// Header piece 21: the weekdays ("1" Monday to "5" Friday) on which no INR
// may be drawn. Their boxes are ticked, and both the restriction panel and the
// Exit tab's "Do NOT draw on:" panel show them.
void TfrmZavuruzoredaz::LoadNoDrawDays(const QString &digits)
{
    if (digits.isEmpty())
        return;
    const struct {
        QChar digit;
        QCheckBox *box;
        const char *name;
    } days[] = {{u'1', m_prefs->ckbRM, "Mon"},
                {u'2', m_prefs->ckbRT, " Tues"},
                {u'3', m_prefs->ckbRW, " Wed"},
                {u'4', m_prefs->ckbRTh, " Thur"},
                {u'5', m_prefs->ckbRF, " Fri"}};
    QString text;
    for (const auto &day : days) {
        if (!digits.contains(day.digit))
            continue;
        day.box->setChecked(true);
        text += QLatin1String(day.name);
    }
    m_exit->lblNoDraw->setText(text);
    m_state.NoDrawDays = digits;
    m_exit->pnlNoDraw->show();
    // The panel shows the restriction: its box says so too.
    m_prefs->ckbRestrict->setChecked(true);
    m_prefs->pnlRestrict->show();
    m_prefs->btnROK->setFixedWidth(50);
    m_prefs->btnROK->setText(QStringLiteral("&Revise"));
}

// Record line 6: piece 1 "1" ticks the bridging eligibility; every further
// piece up to the first empty one is a comment line, which the "View/Edit
// Bridging Comments" box then offers.
void TfrmZavuruzoredaz::LoadBridging(const QString &line)
{
    const TBridgingLine bridging = ParseBridgingLine(line);
    if (bridging.Eligible)
        m_prefs->ckbBridging->setChecked(true);
    m_state.BridgingComments += bridging.Comments;
    if (!m_state.BridgingComments.isEmpty())
        m_prefs->ckbBridgeComments->show();
}

namespace {
QPlainTextEdit *bridgingMemo(TBridgeCommentDlg *dialog)
{
    return dialog->findChild<QPlainTextEdit *>(QStringLiteral("memBridging"));
}
} // namespace

// Eligibility ticked asks for the comments (a cancelled dialog forgets what
// was typed); unticked forgets them. Nothing happens before the dialog
// exists, so loading the record never opens it.
void TfrmZavuruzoredaz::ckbBridgingClick()
{
    // Unticked, the comments are given up whether or not the dialog exists.
    if (!m_prefs->ckbBridging->isChecked() && !WindowLoading())
        m_bridgingMemoFiled = true;
    TBridgeCommentDlg *dialog = m_bridgeCommentDlg;
    if (!dialog)
        return;
    QPlainTextEdit *memo = bridgingMemo(dialog);
    m_bridgingMemoFiled = true;
    if (m_prefs->ckbBridging->isChecked()) {
        if (dialog->exec() != QDialog::Accepted && memo)
            memo->clear();
    } else if (memo) {
        memo->clear();
    }
}

// The box works as a button: it shows the comments in the dialog, keeps what
// OK accepted, and unticks itself.
void TfrmZavuruzoredaz::ckbBridgeCommentsClick()
{
    if (!m_prefs->ckbBridgeComments->isChecked())
        return;
    if (TBridgeCommentDlg *dialog = m_bridgeCommentDlg) {
        QPlainTextEdit *memo = bridgingMemo(dialog);
        if (memo && !m_state.BridgingComments.isEmpty())
            CopyLines(m_state.BridgingComments, memo);
        m_bridgingMemoFiled = true;
        const int result = dialog->exec();
        if (memo) {
            if (result == QDialog::Accepted)
                m_state.BridgingComments = LinesOf(memo);
            else
                CopyLines(m_state.BridgingComments, memo);
        }
    }
    m_prefs->ckbBridgeComments->setChecked(false);
}
