// The patient letters of the Exit tab: the missed appointment and completed visit panels, and printing them.
#include <QCheckBox>
#include <QDateEdit>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>

#include "common/MessageBox.h"
#include "common/ReportLayer.h"
#include "common/ShortDate.h"
#include "common/widgets/ReportPreview.h"
#include "common/widgets/WQCtrls.h"
#include "flowsheet/fAnticoagulator.h"
#include "ui_EnterInfoPage.h"
#include "ui_ExitPage.h"
#include "ui_HeaderPanel.h"

void TfrmZavuruzoredaz::setupLettersArea()
{
    Ui::ExitPage &e = *m_exit;
    connect(e.btnMA, &QPushButton::clicked, lifetime(), [this] { btnMAClick(); });
    connect(e.btnMAPreview, &QPushButton::clicked, lifetime(), [this] { btnMAPreviewClick(); });
    connect(e.btnMAClose, &QPushButton::clicked, lifetime(), [this] { btnMACloseClick(); });
    connect(e.btnCV, &QPushButton::clicked, lifetime(), [this] { btnCVClick(); });
    connect(e.rbMC, &QRadioButton::toggled, lifetime(), [this](bool on) {
        if (on)
            rbMCClick();
    });
    connect(e.rbNoMC, &QRadioButton::toggled, lifetime(), [this](bool on) {
        if (on)
            rbNoMCClick();
    });
    for (QCheckBox *box : {e.ckbHold, e.ckbTake, e.ckbWS})
        connect(box, &QCheckBox::toggled, lifetime(), [this, box](bool on) { ckbChangeClick(box, on); });
    connect(e.btnCVL, &QPushButton::clicked, lifetime(), [this] { btnCVLClick(); });
    connect(e.btnCA, &QPushButton::clicked, lifetime(), [this] { btnCAClick(); });

    hookEvents(e.memMA, [this](QEvent *event) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                memMAKeyPress();
        }
        return false; // the key is always accepted
    });
    hookUserExit(e.memMA, [this] { memMAExit(); });

    // The instruction memos line up as the printed letter does: Courier New,
    // or the system's fixed-pitch font where it is missing.
    for (QPlainTextEdit *memo : {e.memMA, e.memCL}) {
        QFont font = memo->font();
        font.setFamily(ReportFixedFontFamily());
        memo->setFont(font);
    }
    // The letter text counts in the panel's height once it is shown, so the
    // buttons below it keep their own row.
    e.memCL->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Whole texts only, so that a pasted text obeys the same rule as typing.
    e.edtHDays->setValidator(new QRegularExpressionValidator(QRegularExpression(HoldDaysPattern()), e.edtHDays));
    e.edtTTabs->setValidator(new QRegularExpressionValidator(QRegularExpression(TabletsPattern()), e.edtTTabs));
}

bool TfrmZavuruzoredaz::NoNoteBuilt() const
{
    return m_exit->memDCnote->toPlainText().isEmpty();
}

bool TfrmZavuruzoredaz::LetterDateAccepted()
{
    if (m_exit->dtpNextApp->date() > Today())
        return true;
    TopmostMessageBox(QStringLiteral("You must select a future Return Date to send a Letter."),
                      QStringLiteral("Invalid Return Date for Letter"), MB_ICONWARNING);
    m_exit->dtpNextApp->setFocus();
    return false;
}

TLetterCommon TfrmZavuruzoredaz::LetterCommon() const
{
    const TClinicSettings &s = m_state.ClinicSettings;
    TLetterCommon c;
    c.LetterHeading = s.LetterHeading;
    c.SiteAddress1 = s.SiteAddress1;
    c.SiteAddress2 = s.SiteAddress2;
    c.SiteAddress3 = s.SiteAddress3;
    c.ClinicFax = s.ClinicFax;
    c.SalutationName = m_state.SalutationName;
    c.INRDateCaption = m_header->lblINRdt->text();
    c.Address = {m_header->lblSadr1->text(), m_header->lblSadr2->text(), m_header->lblSadr3->text(),
                 m_header->lblCSZ->text()};
    c.NextAppt = NextApptText(m_exit->dtpNextApp->date(), !m_exit->dtpAppTime->isHidden(), m_exit->dtpAppTime->time(),
                              s.AppointmentTimeMode);
    c.LetterClinicName = s.LetterClinicName;
    c.ClinicPhone = s.ClinicPhone;
    c.TollFreePhone = s.TollFreePhone;
    c.LetterSignature = s.LetterSignature;
    c.LetterSignerTitle = s.LetterSignerTitle;
    c.Today = Today();
    return c;
}

bool TfrmZavuruzoredaz::RunLetterReport(const QString &layout, const QString &report,
                                        const TLetterParameters &parameters, bool clearFirst)
{
    TReportProject project;
    if (clearFirst)
        project.ClearParameters();
    project.SetProjectFile(m_state.ClinicSettings.ReportFolder, layout);
    QString page;
    bool filled = project.Open();
    if (filled) {
        for (const auto &[name, value] : CommonLetterParameters(LetterCommon()))
            project.SetParameter(name, value);
        for (const auto &[name, value] : parameters)
            project.SetParameter(name, value);
        filled = project.Fill(report, ReportFixedFontFamily(), page);
    }
    if (!filled) {
        TopmostMessageBox(project.ErrorText(), QStringLiteral("Report Layout Not Found"), MB_ICONERROR);
        return false;
    }
    const bool printed = PreviewReportPage(this, page, layout);
    project.Close();
    return printed;
}

// ---- Missed appointment letter

void TfrmZavuruzoredaz::btnMAClick()
{
    if (!LetterDateAccepted())
        return;
    m_exit->gbxCA->hide();
    m_exit->gbxMA->show();
    m_exit->dtpMA->setDate(m_state.LoadedNextDrawDate.isNull() ? Today() : m_state.LoadedNextDrawDate.date());
    m_exit->lblNAppt->setText(FormatShortDate(m_exit->dtpNextApp->date()));
    m_exit->dtpMA->setFocus();
    ToggleExitVisible(m_exit->btnMA);
}

void TfrmZavuruzoredaz::memMAKeyPress()
{
    if (TooManyInstructionLines(m_exit->memMA->toPlainText()))
        TopmostMessageBox(QStringLiteral("Space on letter will not accept more than 5 lines of text."),
                          QStringLiteral("Line Limit Exceded"), MB_ICONWARNING);
}

void TfrmZavuruzoredaz::memMAExit()
{
    if (m_exit->memMA->toPlainText().isEmpty() || !NoNoteBuilt())
        return;
    m_exit->ckbMAInclInst->setEnabled(true);
    m_exit->ckbMAInclInst->setFocus();
}

void TfrmZavuruzoredaz::btnMAPreviewClick()
{
    const QString text = m_exit->memMA->toPlainText();
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    const bool printed = RunLetterReport(QString::fromLatin1(MissedApptLayout), QString::fromLatin1(MissedApptReport),
                                         MissedApptParameters(m_exit->dtpMA->date(), lines), true);
    // A preview closed without printing leaves the visit as it was.
    if (printed) {
        m_state.AttendanceCode = 3;
        m_state.LetterLines = QStringList{QStringList(lines).join(QStringLiteral("\r\n"))};
    }
    m_exit->gbxMA->hide();
    ToggleExitVisible(m_exit->btnMA);
    m_exit->btnMA->setFocus();
}

void TfrmZavuruzoredaz::btnMACloseClick()
{
    m_exit->gbxMA->hide();
    ToggleExitVisible(m_exit->btnMA);
    m_exit->btnMA->setFocus();
}

// ---- Completed visit letter

void TfrmZavuruzoredaz::SetLetterButton(bool preview)
{
    m_exit->btnCVL->setText(preview ? QStringLiteral("&Preview/Print") : QStringLiteral("&OK"));
    m_exit->btnCVL->setFixedWidth(preview ? 90 : 75);
}

void TfrmZavuruzoredaz::btnCVClick()
{
    if (!LetterDateAccepted())
        return;
    m_exit->gbxMA->hide();
    m_exit->gbxCA->show();
    m_exit->rbMC->setFocus();
    ToggleExitVisible(m_exit->btnCV);
}

void TfrmZavuruzoredaz::rbNoMCClick()
{
    Ui::ExitPage &e = *m_exit;
    e.memCL->clear();
    e.pnlMChange->hide();
    LetterInstruction = NoChangeInstruction();
    LetterClosingNote = NoChangeClosing();
    e.memCL->setPlainText(LetterInstruction);
    e.memCL->show();
    e.lblCL->show();
    e.btnCVL->setEnabled(true);
    SetLetterButton(true);
    if (NoNoteBuilt())
        e.ckbCAInclInst->setEnabled(true);
}

void TfrmZavuruzoredaz::rbMCClick()
{
    Ui::ExitPage &e = *m_exit;
    e.memCL->hide();
    e.lblCL->hide();
    e.pnlMChange->show();
    SetLetterButton(false);
    e.btnCVL->setEnabled(false);
    e.ckbCAInclInst->setEnabled(false);
}

void TfrmZavuruzoredaz::ckbChangeClick(QCheckBox *box, bool ticked)
{
    Ui::ExitPage &e = *m_exit;
    if (ticked) {
        for (QCheckBox *other : {e.ckbHold, e.ckbTake, e.ckbWS})
            if (other != box)
                other->setChecked(false);
        e.edtHDays->clear();
        e.edtTTabs->clear();
        e.btnCVL->setEnabled(true);
        SetLetterButton(false);
        if (NoNoteBuilt())
            e.ckbCAInclInst->setEnabled(true);
        e.memCL->clear();
        return;
    }
    e.btnCVL->setEnabled(false);
    e.ckbCAInclInst->setEnabled(box == e.ckbWS);
}

void TfrmZavuruzoredaz::btnCVLClick()
{
    Ui::ExitPage &e = *m_exit;
    if (e.btnCVL->text() == QLatin1String("&OK")) {
        const QDate today = Today();
        if (e.ckbHold->isChecked()) {
            if (e.edtHDays->text().isEmpty()) {
                TopmostMessageBox(QStringLiteral("Please indicate number of days to hold Warfarin (Coumadin)."),
                                  QStringLiteral("Hold Interval Needed"), MB_ICONWARNING);
                return;
            }
            LetterInstruction = HoldInstruction(e.edtHDays->text().toInt(), today);
            LetterClosingNote = HoldClosing();
        } else if (e.ckbTake->isChecked()) {
            if (e.edtTTabs->text().isEmpty()) {
                TopmostMessageBox(QStringLiteral("Please indicate number of tablets to take for adjustment dose."),
                                  QStringLiteral("Number of Tablets Needed"), MB_ICONWARNING);
                return;
            }
            LetterInstruction = TakeInstruction(m_info->cboPS->Text(), e.edtTTabs->text(), today);
            LetterClosingNote = ChangeClosing();
        } else if (e.ckbWS->isChecked()) {
            LetterInstruction = WeeklyScheduleInstruction();
            LetterClosingNote = ChangeClosing();
        } else {
            return;
        }
        e.memCL->setPlainText(LetterInstruction);
        e.memCL->show();
        e.lblCL->show();
        SetLetterButton(true);
        return;
    }

    // The memo's lines joined by CR LF, as the missed appointment letter's are.
    LetterExtraText = e.memCL->toPlainText().split(QLatin1Char('\n')).join(QStringLiteral("\r\n"));
    TCompletedVisitLetter letter;
    letter.INRValue = m_header->lblINRval->text();
    letter.INRDateCaption = m_header->lblINRdt->text();
    letter.Tablets = {m_info->edtCTSun->text(), m_info->edtCTMon->text(), m_info->edtCTTue->text(),
                      m_info->edtCTWed->text(), m_info->edtCTThu->text(), m_info->edtCTFri->text(),
                      m_info->edtCTSat->text()};
    letter.Milligrams = {m_info->edtCMSun->text(), m_info->edtCMMon->text(), m_info->edtCMTue->text(),
                         m_info->edtCMWed->text(), m_info->edtCMThu->text(), m_info->edtCMFri->text(),
                         m_info->edtCMSat->text()};
    letter.ExtraText = LetterExtraText;
    letter.UserName = m_state.UserName;
    letter.ClosingNote = LetterClosingNote;
    letter.PillStrength = m_info->cboPS->Text();
    if (RunLetterReport(QString::fromLatin1(CompletedVisitLayout), QString::fromLatin1(CompletedVisitReport),
                        CompletedVisitParameters(letter), false))
        m_state.LetterLines = QStringList{LetterExtraText};
    e.gbxCA->hide();
    ToggleExitVisible(e.btnCV);
    e.btnCV->setFocus();
}

void TfrmZavuruzoredaz::btnCAClick()
{
    Ui::ExitPage &e = *m_exit;
    e.gbxCA->hide();
    if (e.rbMC->isChecked()) {
        for (QCheckBox *box : {e.ckbHold, e.ckbTake, e.ckbWS})
            box->setChecked(false);
        e.edtHDays->clear();
        e.edtTTabs->clear();
        LetterInstruction.clear();
        e.memCL->hide();
        e.lblCL->hide();
        SetLetterButton(false);
    } else if (e.rbNoMC->isChecked()) {
        e.memCL->clear();
        // A radio button cannot be unticked alone while it is exclusive.
        e.rbNoMC->setAutoExclusive(false);
        e.rbNoMC->setChecked(false);
        e.rbNoMC->setAutoExclusive(true);
        e.pnlMChange->hide();
        LetterInstruction.clear();
        e.memCL->hide();
        e.lblCL->hide();
        e.btnCVL->setEnabled(true);
        SetLetterButton(false);
        if (NoNoteBuilt())
            e.ckbCAInclInst->setEnabled(true);
    }
    ToggleExitVisible(e.btnCV);
    e.btnCV->setFocus();
}
