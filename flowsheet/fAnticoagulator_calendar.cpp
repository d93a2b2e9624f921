// The Exit tab's dosing calendar: the days up to the next INR draw with their tablets, printed for the patient.
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

#include "common/MessageBox.h"
#include "common/ReportLayer.h"
#include "common/ShortDate.h"
#include "common/widgets/ReportPreview.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/mCalendar.h"
#include "ui_EnterInfoPage.h"
#include "ui_ExitPage.h"

void TfrmZavuruzoredaz::setupCalendarArea()
{
    connect(m_exit->btnCalendar, &QPushButton::clicked, lifetime(), [this] { btnCalendarClick(); });
}

TCalendarInput TfrmZavuruzoredaz::CalendarInput() const
{
    const Ui::EnterInfoPage &i = *m_info;
    TCalendarInput in;
    in.TabletTexts = {i.edtCTSun->text(), i.edtCTMon->text(), i.edtCTTue->text(), i.edtCTWed->text(),
                      i.edtCTThu->text(), i.edtCTFri->text(), i.edtCTSat->text()};
    in.MilligramTexts = {i.edtCMSun->text(), i.edtCMMon->text(), i.edtCMTue->text(), i.edtCMWed->text(),
                         i.edtCMThu->text(), i.edtCMFri->text(), i.edtCMSat->text()};
    in.Strength = m_state.PillStrength;
    in.Today = Today();
    in.NextDraw = m_exit->dtpNextApp->date();
    return in;
}

// Shows the calendar in the report preview. Whether it was printed is not
// kept: the calendar is a handout and leaves the visit as it was.
void TfrmZavuruzoredaz::btnCalendarClick()
{
    const TCalendar calendar = BuildCalendar(CalendarInput());
    if (!calendar.Valid) {
        TopmostMessageBox(calendar.ErrorText, QStringLiteral("Dosing Calendar"), MB_ICONWARNING);
        return;
    }
    TReportProject project;
    project.SetProjectFile(m_state.ClinicSettings.ReportFolder, QString::fromLatin1(CalendarLayout));
    QString page;
    bool filled = project.Open();
    if (filled) {
        for (const auto &[name, value] : CommonLetterParameters(LetterCommon()))
            project.SetParameter(name, value);
        for (const auto &[name, value] : CalendarParameters(calendar))
            project.SetParameter(name, value);
        project.SetRows(QString::fromLatin1(CalendarWeeksPart), CalendarWeekRows(calendar));
        filled = project.Fill(QString::fromLatin1(CalendarReport), ReportFixedFontFamily(), page);
    }
    if (!filled) {
        TopmostMessageBox(project.ErrorText(), QStringLiteral("Report Layout Not Found"), MB_ICONERROR);
        return;
    }
    PreviewReportPage(this, page, QString::fromLatin1(CalendarLayout));
    project.Close();
    m_exit->btnCalendar->setFocus();
}
