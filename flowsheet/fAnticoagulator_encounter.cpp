// The encounter data of the visit on the main window: the visit type code, the encounter location and service
// category, and the asking and filing of the encounter.
#include <QCheckBox>
#include <QRadioButton>

#include "common/widgets/WQCtrls.h"
#include "encounter/fDovra.h"
#include "flowsheet/fAnticoagulator.h"
#include "ui_ExitPage.h"
#include "ui_HeaderPanel.h"

namespace {

TVisitKind checkedVisitKind(const Ui::ExitPage &exit)
{
    const std::pair<QRadioButton *, TVisitKind> buttons[] = {
        {exit.rbPhoneS, TVisitKind::PhoneSimple},      {exit.rbPhoneC, TVisitKind::PhoneComplex},
        {exit.rbOVisit, TVisitKind::InitialOffice},    {exit.rbSoffice, TVisitKind::SubsequentOffice},
        {exit.rbOclass, TVisitKind::OrientationClass}, {exit.rbLetter, TVisitKind::Letter},
    };
    for (const auto &[button, kind] : buttons)
        if (button->isChecked())
            return kind;
    return TVisitKind::NotChosen;
}

} // namespace

TEncounterSettings TfrmZavuruzoredaz::encounterSettings() const
{
    const TClinicSettings &c = m_state.ClinicSettings;
    TEncounterSettings s;
    s.PhoneSimpleVisitCode = c.PhoneSimpleVisitCode;
    s.PhoneComplexVisitCode = c.PhoneComplexVisitCode;
    s.InitialOfficeVisitCode = c.InitialOfficeVisitCode;
    s.SubsequentOfficeVisitCode = c.SubsequentOfficeVisitCode;
    s.OrientationClassVisitCode = c.OrientationClassVisitCode;
    s.LetterVisitCode = c.LetterVisitCode;
    s.FaceToFaceLocation = c.FaceToFaceLocation;
    s.TelephoneLocation = c.TelephoneLocation;
    s.NoCountLocation = c.NoCountLocation;
    s.EncounterFilingCode = c.EncounterFilingCode;
    s.AutoPrimaryIndicationCode = c.AutoPrimaryIndicationCode;
    s.AutoPrimaryIndicationText = c.AutoPrimaryIndicationText;
    s.AutoSecondaryIndicationCode = c.AutoSecondaryIndicationCode;
    s.AutoSecondaryIndicationText = c.AutoSecondaryIndicationText;
    return s;
}

void TfrmZavuruzoredaz::SetVisitTypeCode()
{
    const TVisitTypeCode code =
        VisitTypeCodeOf({checkedVisitKind(*m_exit), m_exit->ckbNone->isChecked()}, encounterSettings());
    m_state.VisitTypeCode = code.Code;
    if (code.ServiceCategory)
        m_state.ServiceCategory = *code.ServiceCategory;
}

void TfrmZavuruzoredaz::SetEClinic()
{
    const TEncounterPlace place =
        EClinicOf({checkedVisitKind(*m_exit), m_exit->ckbNone->isChecked()}, encounterSettings());
    m_state.EncounterLocation = place.Location;
    m_state.ServiceCategory = place.ServiceCategory;
}

bool TfrmZavuruzoredaz::FileVisitEncounter()
{
    if (m_exit->ckbNone->isChecked())
        return true;
    if (!m_frmDovra)
        m_frmDovra = new TfrmDovra(this);
    TEncounterVisit visit;
    visit.PatientDFN = m_state.PatientDFN;
    visit.UserDUZ = m_state.UserDUZ;
    visit.ChosenProviderIEN = m_state.ChosenProviderIEN;
    visit.VisitDateTime = m_state.VisitDateTime;
    visit.VisitTypeCode = m_state.VisitTypeCode;
    visit.IndicationCode = m_state.IndicationCode;
    visit.EncounterIndication = m_header->cbxIndic->Text();
    visit.Settings = encounterSettings();
    const TEncounterOutcome outcome = AskAndFileEncounter(*m_frmDovra, visit);
    if (visit.VisitTypeCode != QLatin1String("0")) {
        m_state.EncounterLocation = outcome.Place.Location;
        m_state.ServiceCategory = outcome.Place.ServiceCategory;
    }
    if (outcome.Filed)
        m_state.EncounterIndication = outcome.EncounterIndication;
    return !outcome.Cancelled;
}
