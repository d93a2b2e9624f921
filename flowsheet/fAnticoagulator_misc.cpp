// Small start-up pieces of the Exit tab (the next-draw pickers from the record, the "Dovra Data" group by the clinic
// settings) and the connection of every start-up piece's handlers.
#include "flowsheet/fAnticoagulator.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QTimeEdit>

#include "ui_ExitPage.h"

void TfrmZavuruzoredaz::setupStartupAreas()
{
    setupDisplayArea();
    setupPreferencesArea();
    setupEntryArea();
}

// The next draw loaded with the record: the date picker shows it, and the
// time picker its time of day when draw times are scheduled and the draw has
// one. The time the picker then shows is the last one it accepted.
void TfrmZavuruzoredaz::LoadNextDrawPickers()
{
    const QDateTime next = m_state.LoadedNextDrawDate;
    if (next.isValid()) {
        m_exit->dtpNextApp->setDate(next.date());
        if (m_state.AppointmentTimesEnabled && next.time() != QTime(0, 0))
            m_exit->dtpAppTime->setTime(next.time());
    }
    LastAcceptedTime = m_exit->dtpAppTime->time();
}

// A clinic that files no encounter data disables the "Dovra Data" group and
// ticks "Do not file data for this visit"; such a visit counts against the
// no-count location, which is then the face-to-face one.
void TfrmZavuruzoredaz::ApplyEncounterFiling()
{
    TClinicSettings &settings = m_state.ClinicSettings;
    const bool filing = settings.EncounterFilingEnabled == QLatin1String("1");
    EnableChildControls(m_exit->gbxDovra, filing);
    m_exit->ckbNone->setChecked(!filing);
    if (!filing)
        settings.NoCountLocation = settings.FaceToFaceLocation;
}

// Each control inside is set too, so that enabling the container again
// brings back every control, not only those Qt left enabled on their own.
void TfrmZavuruzoredaz::EnableChildControls(QWidget *control, bool enabled)
{
    if (!control)
        return;
    control->setEnabled(enabled);
    for (QWidget *child : control->findChildren<QWidget *>())
        child->setEnabled(enabled);
}
