// The preferences the user edits: the header's indication, goal and clinic with their checks, the other goal range,
// the date and duration boxes, the no-draw weekdays, leaving the Pt Preferences tab, Save/Exit and the header save.
#include "flowsheet/fAnticoagulator.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>

#include <memory>

#include "broker/ErrorDisplay.h"
#include "common/MessageBox.h"
#include "common/WQFn.h"
#include "common/widgets/WQCtrls.h"
#include "common/widgets/WQFnWidgets.h"
#include "flowsheet/fBridgeComment.h"
#include "flowsheet/mDosing.h"
#include "flowsheet/mHeader.h"
#include "flowsheet/mPreferences.h"
#include "flowsheet/mRecordLayouts.h"
#include "flowsheet/rCalls.h"
#include "ui_DemographicsPage.h"
#include "ui_ExitPage.h"
#include "ui_HeaderPanel.h"
#include "ui_MainWindow.h"
#include "ui_PreferencesPage.h"

namespace {

// The most characters the user may type into each preference box.
constexpr int kDateBoxLength = 8;
constexpr int kDurationLength = 12;
// A key in the duration box at this length reports the limit and cuts the
// text to kDurationCut characters (only a longer text loaded from the record
// gets there).
constexpr int kDurationWarnLength = 29;
constexpr int kDurationCut = 30;

QChar decimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.at(0);
}

void warn(const QString &text, const QString &caption)
{
    TopmostMessageBox(text, caption, MB_ICONWARNING);
}

} // namespace

void TfrmZavuruzoredaz::setupPreferenceChecks()
{
    // The checks on leaving a box judge what the record and the user put
    // there: not before start-up has filled the window.
    const auto afterStartup = [this](const std::function<void()> &check) {
        if (!WindowLoading() && !ending())
            check();
    };
    // Leaving the tab (for another tab, or for a control above the tabs)
    // applies the preferences. Hooked before the boxes' own checks, which
    // then run first.
    m_prefsPageBefore = m_ui->pcMain->currentWidget();
    connect(m_ui->pcMain, &QTabWidget::currentChanged, lifetime(), [this] {
        QWidget *before = m_prefsPageBefore;
        m_prefsPageBefore = m_ui->pcMain->currentWidget();
        if (before == m_ui->tsUp && m_prefsPageBefore != m_ui->tsUp)
            tsUpExit();
    });
    hookUserExit(m_ui->tsUp, [this] { tsUpExit(); });

    // Indication.
    connect(m_header->cbxIndic, &TWQComboBox::OnEnter, lifetime(), [this] { cbxIndicEnter(); });
    hookUserExit(m_header->cbxIndic, [afterStartup, this] { afterStartup([this] { cbxIndicExit(); }); });

    // INR goal.
    QComboBox *goal = m_header->cbxINRGoal;
    connect(goal, &QComboBox::currentTextChanged, lifetime(), [this] { cbxINRGoalChange(); });
    if (QLineEdit *edit = goal->lineEdit()) {
        filterTypedKeys(edit, [](QChar key) {
            return key == QChar(BackspaceKey) || key == u'\r' || key == u'-' || key == u'O' || key == u'o' ||
                   (key.isDigit() && key.unicode() < 128) || key == decimalSeparator();
        });
    }
    hookEvents(goal->view()->window(), [this](QEvent *event) {
        if (event->type() == QEvent::Hide)
            cbxINRGoalCloseUp();
        return false;
    });
    hookUserExit(goal, [afterStartup, this] { afterStartup([this] { cbxINRGoalExit(); }); });

    // Other goal range.
    for (QLineEdit *box : {m_header->edtMin, m_header->edtMax})
        filterTypedKeys(box, [](QChar key) {
            return key == QChar(BackspaceKey) || (key.isDigit() && key.unicode() < 128) || key == decimalSeparator();
        });
    connect(m_header->btnNGOK, &QPushButton::clicked, lifetime(), [this] { btnNGOKClick(); });
    connect(m_header->btnNGClose, &QPushButton::clicked, lifetime(), [this] { btnNGCloseClick(); });
    hookUserExit(m_header->gbxINRset, [this] { gbxINRsetExit(); });

    // Clinic.
    connect(m_header->cbxSite, &TWQComboBox::OnClick, lifetime(),
            [this] { RunShowingErrors([this] { cbxSiteSelect(); }); });
    hookUserExit(m_header->cbxSite, [afterStartup, this] { afterStartup([this] { cbxSiteExit(); }); });

    // No-draw weekdays.
    connect(m_prefs->ckbRestrict, &QCheckBox::toggled, lifetime(), [this] { ckbRestrictClick(); });
    connect(m_prefs->btnROK, &QPushButton::clicked, lifetime(), [this] { btnROKClick(); });
    connect(m_prefs->btnRCan, &QPushButton::clicked, lifetime(), [this] { btnRCanClick(); });

    // Dates and duration: the limits on what is typed (a longer text loaded
    // from the record is shown and filed whole), and the checks on leaving.
    limitTypedLength(m_prefs->edtSDate, kDateBoxLength);
    limitTypedLength(m_prefs->edtODate, kDateBoxLength);
    limitTypedLength(m_prefs->edtStop, kDateBoxLength);
    limitTypedLength(m_prefs->edtDur, kDurationLength);
    hookEvents(m_prefs->edtDur, [this](QEvent *event) {
        if (event->type() == QEvent::KeyPress) {
            const auto *key = static_cast<const QKeyEvent *>(event);
            if (key->key() == Qt::Key_Backspace || !key->text().isEmpty())
                edtDurKeyPress();
        }
        return false;
    });
    hookUserExit(m_prefs->edtSDate, [afterStartup, this] { afterStartup([this] { edtSDateExit(); }); });
    hookUserExit(m_prefs->edtODate, [afterStartup, this] { afterStartup([this] { edtODateExit(); }); });
    hookUserExit(m_prefs->edtDur, [afterStartup, this] { afterStartup([this] { edtDurExit(); }); });

    connect(m_prefs->btnSExit, &QPushButton::clicked, lifetime(),
            [this] { RunShowingErrors([this] { btnSExitClick(); }); });
}

void TfrmZavuruzoredaz::limitTypedLength(QLineEdit *box, int limit)
{
    // textEdited and textChanged may come in either order for one edit: the
    // text before the edit is whichever of the last two is not the new one.
    struct Texts {
        QString last;
        QString previous;
    };
    auto texts = std::make_shared<Texts>(Texts{box->text(), box->text()});
    // The box's own text, not the signal's: a correction made inside
    // textEdited is followed by the edit's own (stale) textChanged.
    connect(box, &QLineEdit::textChanged, lifetime(), [box, texts] {
        const QString now = box->text();
        if (now == texts->last)
            return;
        texts->previous = texts->last;
        texts->last = now;
    });
    connect(box, &QLineEdit::textEdited, lifetime(), [box, limit, texts](const QString &after) {
        const QString before = texts->last == after ? texts->previous : texts->last;
        int cursor = 0;
        const QString kept = LimitTypedText(before, after, limit, &cursor);
        if (kept == after)
            return;
        box->setText(kept);
        box->setCursorPosition(cursor);
    });
}

QString TfrmZavuruzoredaz::CodeSystemName() const
{
    return UseICD10 ? QStringLiteral("ICD-10-CM") : QStringLiteral("ICD-9-CM");
}

// ---------------------------------------------------------------------------
// Indication

void TfrmZavuruzoredaz::cbxIndicEnter()
{
    m_header->cbxIndic->setListItemsOnly(true);
}

void TfrmZavuruzoredaz::cbxIndicExit()
{
    TWQComboBox *list = m_header->cbxIndic;
    const QString text = list->Text();
    if (m_state.IsNewPatient == 1 && text.isEmpty()) {
        warn(QStringLiteral("Indication is required for New Patients.\r\nPlease choose a valid ") + CodeSystemName() +
                 QStringLiteral(" indication..."),
             QStringLiteral("Indication Required"));
        list->setFocus();
        return;
    }
    if (!m_exit->gbxDovra->isEnabled())
        return;
    if (text.isEmpty() || text == QLatin1String("Other") || m_exit->edtICD9->text().isEmpty()) {
        warn(QStringLiteral("No specific indication entered.\r\nPlease choose a valid ") + CodeSystemName() +
                 QStringLiteral(" indication..."),
             QStringLiteral("Indication Required"));
        list->setFocus();
    }
}

// "Other": the diagnosis lookup as of the visit's date. A diagnosis not yet
// in the list joins it in its sorted place; one already there is chosen
// where it stands. Nothing chosen leaves "Other" without a code.
void TfrmZavuruzoredaz::LookupOtherIndication()
{
    TWQComboBox *list = m_header->cbxIndic;
    const QString result =
        m_lookupDiagnosis ? m_lookupDiagnosis(UseICD10, ServerDateTimeValue(m_state.VisitDateTime), this) : QString();
    const QString code = CaretPiece(result, 1);
    if (result.isEmpty() || code.isEmpty()) {
        m_exit->edtICD9->clear();
        list->setItemIndex(list->Items.Count() - 1);
        return;
    }
    const QString item = CaretPiece(result, 2) + u'^' + code;
    QStringList items;
    for (int i = 0; i < list->Items.Count(); ++i)
        items << list->Items.Strings(i);
    if (const auto rebuilt = IndicationItemsWith(items, item)) {
        list->Items.Clear();
        list->Items.AddStrings(*rebuilt);
        items = *rebuilt;
    }
    list->setItemIndex(static_cast<int>(items.indexOf(item)));
    m_exit->edtICD9->setText(code);
}

// ---------------------------------------------------------------------------
// INR goal

// The chart and the percent in goal were drawn for the goal before: the
// title follows the new goal, the percent is greyed. "Other" asks for the range.
void TfrmZavuruzoredaz::cbxINRGoalChange()
{
    if (WindowLoading())
        return;
    QComboBox *goal = m_header->cbxINRGoal;
    if (goal->currentText() == QLatin1String("Other")) {
        m_header->gbxINRset->show();
        m_header->edtMin->setFocus();
        m_header->gbxContact->hide();
    }
    SetINRChartTitle(goal->currentText());
    m_dem->lblPCgoal->setEnabled(false);
}

void TfrmZavuruzoredaz::cbxINRGoalCloseUp()
{
    if (m_header->cbxINRGoal->currentText() != QLatin1String("Other"))
        ColorLastINR();
}

void TfrmZavuruzoredaz::cbxINRGoalExit()
{
    QComboBox *goal = m_header->cbxINRGoal;
    const QString caption = QStringLiteral("INR Goal Range Required");
    if (m_state.IsNewPatient == 1 && goal->currentText().isEmpty()) {
        warn(QStringLiteral("INR Goal Range is required for New Patients.\r\nPlease choose a valid range..."), caption);
        goal->setFocus();
        return;
    }
    if (m_header->gbxINRset->isHidden() && goal->currentText() == QLatin1String("Other")) {
        warn(QStringLiteral("No specific INR Goal Range entered.\r\nPlease specify a valid range..."), caption);
        goal->setFocus();
    }
}

void TfrmZavuruzoredaz::gbxINRsetExit()
{
    if (!m_header->gbxINRset->isHidden())
        m_header->edtMin->setFocus();
}

// "OK": both bounds as numbers, the smaller first.
void TfrmZavuruzoredaz::btnNGOKClick()
{
    const TGoalRange range = CheckGoalRange(m_header->edtMin->text(), m_header->edtMax->text(), decimalSeparator());
    switch (range.Problem) {
    case TGoalRangeProblem::Incomplete:
        warn(QStringLiteral("Please complete all fields"), QStringLiteral("Incomplete Record"));
        return;
    case TGoalRangeProblem::MinimumNoNumber:
    case TGoalRangeProblem::MaximumNoNumber: {
        warn(QStringLiteral("Please enter a valid number"), QStringLiteral("Invalid Goal Range"));
        QLineEdit *box = range.Problem == TGoalRangeProblem::MinimumNoNumber ? m_header->edtMin : m_header->edtMax;
        box->setFocus();
        box->selectAll();
        return;
    }
    case TGoalRangeProblem::None:
        break;
    }
    m_header->edtMin->setText(range.Minimum);
    m_header->edtMax->setText(range.Maximum);
    m_header->gbxINRset->hide();
    m_header->cbxINRGoal->setEditText(range.Text());
    SetINRChartTitle(range.Text());
    m_dem->lblPCgoal->setEnabled(false);
    m_header->gbxContact->show();
    m_header->cbxINRGoal->setFocus();
}

void TfrmZavuruzoredaz::btnNGCloseClick()
{
    m_header->gbxINRset->hide();
    m_header->gbxContact->show();
    m_header->cbxINRGoal->setFocus();
}

// ---------------------------------------------------------------------------
// Clinic

void TfrmZavuruzoredaz::cbxSiteExit()
{
    if (!m_header->cbxSite->Text().isEmpty())
        return;
    warn(QStringLiteral("Must have a Clinic selected to proceed."), QStringLiteral("Clinic Required"));
    m_header->cbxSite->setFocus();
}

// Another clinic follows the patient: its settings and indications, and the
// visit as that clinic has it today. A clinic that is not set up is refused
// and the clinic before stays (the visit goes on, the record stays this
// user's to save).
void TfrmZavuruzoredaz::cbxSiteSelect()
{
    if (WindowLoading())
        return;
    TWQComboBox *site = m_header->cbxSite;
    const int index = site->ItemIndex();
    if (index < 0)
        return;
    const QString previousKey = m_state.ClinicKey;
    const bool previousChanged = m_state.ClinicChanged;
    m_state.ClinicKey = ClinicKeyOfLine(site->Items.Strings(index));
    m_state.ClinicChanged = m_state.ClinicKey != m_state.OriginalClinicKey;

    const QStringList lines = RpcLines("BLIXSET GET", {m_state.ClinicKey, m_state.VisitDateTime});
    if (!ClinicSettingsValid(lines)) {
        TopmostMessageBox(QStringLiteral("Tandeo Parameters must be set prior to using this program."),
                          QStringLiteral("Configuration Required"), MB_ICONERROR);
        m_state.ClinicKey = previousKey;
        m_state.ClinicChanged = previousChanged;
        int before = -1;
        for (int i = 0; i < site->Items.Count() && before < 0; ++i)
            if (ClinicKeyOfLine(site->Items.Strings(i)) == previousKey)
                before = i;
        if (before >= 0)
            site->setItemIndex(before);
        else
            site->SelectByFirstPiece(m_state.ClinicSettings.ClinicName);
        return;
    }
    ApplySiteParameters(lines);
    const QString visit = RpcLine("BLIX APPTMTCH", {m_state.PatientDFN, m_state.ClinicKey});
    if (!visit.isEmpty())
        m_state.VisitDateTime = visit;
    if (m_state.IsNewPatient == 1)
        ResetPillStrengthForNewClinic();
}

// ---------------------------------------------------------------------------
// No-draw weekdays

void TfrmZavuruzoredaz::ckbRestrictClick()
{
    m_prefs->pnlRestrict->setVisible(m_prefs->ckbRestrict->isChecked());
}

void TfrmZavuruzoredaz::btnROKClick()
{
    m_prefs->btnROK->setFixedWidth(50);
    m_prefs->btnROK->setText(QStringLiteral("&Revise"));
    m_state.NoDrawDays =
        NoDrawDigits({m_prefs->ckbRM->isChecked(), m_prefs->ckbRT->isChecked(), m_prefs->ckbRW->isChecked(),
                      m_prefs->ckbRTh->isChecked(), m_prefs->ckbRF->isChecked()});
    TopmostMessageBox(QStringLiteral("Changes will be made upon completion of the visit."),
                      QStringLiteral("Changes Applied on Completion"), MB_ICONINFORMATION);
    m_exit->pnlNoDraw->show();
    m_exit->lblNoDraw->setText(NoDrawDaysText(m_state.NoDrawDays));
}

void TfrmZavuruzoredaz::btnRCanClick()
{
    m_prefs->ckbRestrict->setChecked(false);
    // Back to its own size (at least 20 pixels), so that "&OK" stays readable.
    m_prefs->btnROK->setMinimumWidth(20);
    m_prefs->btnROK->setMaximumWidth(QWIDGETSIZE_MAX);
    m_prefs->btnROK->setText(QStringLiteral("&OK"));
    for (QCheckBox *day : {m_prefs->ckbRM, m_prefs->ckbRT, m_prefs->ckbRW, m_prefs->ckbRTh, m_prefs->ckbRF})
        day->setChecked(false);
    m_state.NoDrawDays.clear();
    m_prefs->pnlRestrict->hide();
    m_exit->pnlNoDraw->hide();
}

// ---------------------------------------------------------------------------
// Dates and duration

void TfrmZavuruzoredaz::edtSDateExit()
{
    if (!m_prefs->edtSDate->text().isEmpty())
        return;
    warn(QStringLiteral("You must supply a Start Date.\r\nPlease enter valid date (or \u201Cpending,\u201D "
                        "\u201Crefused,\u201D or \u201Cunknown\u201D)..."),
         QStringLiteral("Start Date Required"));
    m_prefs->edtSDate->setFocus();
}

void TfrmZavuruzoredaz::edtODateExit()
{
    if (m_state.IsNewPatient != 1 || !m_prefs->edtODate->text().isEmpty())
        return;
    warn(QStringLiteral("Orientation Date is required for New Patients.\r\nPlease choose a valid date..."),
         QStringLiteral("Orientation Date Required"));
    m_prefs->edtODate->setFocus();
}

void TfrmZavuruzoredaz::edtDurExit()
{
    if (m_state.IsNewPatient != 1 || !m_prefs->edtDur->text().isEmpty())
        return;
    warn(QStringLiteral("Duration is required for New Patients.\r\nPlease enter valid number of days (or "
                        "indefinite)..."),
         QStringLiteral("Duration Required"));
    m_prefs->edtDur->setFocus();
}

void TfrmZavuruzoredaz::edtDurKeyPress()
{
    QLineEdit *box = m_prefs->edtDur;
    if (box->text().size() < kDurationWarnLength)
        return;
    warn(QStringLiteral("Reached character limit"), QStringLiteral("Long Duration"));
    box->setText(box->text().left(kDurationCut));
}

// ---------------------------------------------------------------------------
// Leaving the tab, Save/Exit and the header save

void TfrmZavuruzoredaz::tsUpExit()
{
    if (!WindowLoading() && !ending())
        btnCUpdateClick();
}

// The header is saved without a flow-sheet entry and the program ends; the
// header's piece 19 releases the record. For a discharged patient the team
// list is updated too; a failure there is reported and the exit goes on.
void TfrmZavuruzoredaz::btnSExitClick()
{
    const int answer = TopmostMessageBox(QStringLiteral("This will update heading information in the file and exit "
                                                        "the program. No flow sheet entry will be made. OK?"),
                                         QStringLiteral("Update Preferences & Exit"), MB_ICONQUESTION | MB_YESNO);
    if (answer != IDYES)
        return;
    btnCUpdateClick();
    AddTop();
    if (m_prefs->ckbDC->isChecked()) {
        try {
            const TTeamListAnswer team =
                ParseTeamListAnswer(RpcLine("BLIX1 TERASE", {m_state.PatientDFN, m_state.ClinicSettings.ClinicName}));
            if (team.ParameterMissing)
                warn(team.Message + QStringLiteral("\r\nPlease notify your CAC."),
                     QStringLiteral("Clinic Parameter Undefined"));
        } catch (const std::exception &error) {
            ShowException(error);
        }
    }
    m_recordLocked = false; // released by the header save
    EndProgram();
}

THeaderSave TfrmZavuruzoredaz::HeaderSave() const
{
    THeaderSave save;
    save.PatientDFN = m_state.PatientDFN;
    save.Goal = m_header->cbxINRGoal->currentText();
    save.IndicationText = m_header->cbxIndic->Text();
    save.IndicationCode = m_exit->edtICD9->text();
    save.NextDrawText = m_state.NextDrawText;
    save.StartDate = m_prefs->edtSDate->text();
    save.StopDate = m_prefs->edtStop->text();
    save.Duration = m_prefs->edtDur->text();
    save.SignedAgreement = m_prefs->ckbSA->isChecked();
    save.OrientationDate = m_prefs->edtODate->text();
    save.Complexity = m_state.Complexity;
    save.Discharged = m_prefs->ckbDC->isChecked();
    save.MessagePermissionFlag = m_state.MessagePermissionFlag;
    save.AMMedsFlag = m_state.AMMedsFlag;
    save.EntryStatus = m_state.EntryStatus;
    save.FeeBasis = m_state.FeeBasis;
    save.UserDUZ = m_state.UserDUZ;
    save.ReminderState = m_state.ReminderState;
    save.ReminderDate = m_dem->dtpRemind->date();
    save.ReminderLines = LinesOf(m_dem->memRemind);
    save.NextDayCallback = m_exit->ckbPlusDay->isChecked();
    save.SpecialInstructions = LinesOf(m_prefs->memSpInE);
    save.SpecialInstructionsChanged = m_state.SpecialInstructionsChanged;
    save.Risks = LinesOf(m_prefs->memRisk);
    save.RisksChanged = m_state.RisksChanged;
    save.People = LinesOf(m_prefs->memPeople);
    save.PeopleChanged = m_state.PeopleChanged;
    // Without the permission no person may take a message: the record's
    // persons go too, or the next start-up would give the permission back.
    if (!m_prefs->ckbPmsg->isChecked()) {
        save.People.clear();
        save.PeopleChanged = true;
    }
    save.Bridging = m_prefs->ckbBridging->isChecked();
    // The comments as loaded, unless this visit showed the dialog or gave
    // the eligibility up: then the dialog's memo.
    save.BridgingComments = m_state.BridgingComments;
    if (m_bridgingMemoFiled) {
        const QPlainTextEdit *memo =
            m_bridgeCommentDlg ? m_bridgeCommentDlg->findChild<QPlainTextEdit *>(QStringLiteral("memBridging"))
                               : nullptr;
        save.BridgingComments = memo ? LinesOf(memo) : QStringList();
    }
    save.ClinicKey = m_state.ClinicKey;
    return save;
}

void TfrmZavuruzoredaz::AddTop()
{
    std::optional<QTime> time;
    if (!m_exit->dtpAppTime->isHidden())
        time = m_exit->dtpAppTime->time();
    m_state.NextDrawText = BuildNextDrawText(m_exit->dtpNextApp->date(), time, m_prefs->ckbDC->isChecked());
    RpcLinesWithList("BLIX1 ADDTOP", BuildHeaderList(HeaderSave()));
}
