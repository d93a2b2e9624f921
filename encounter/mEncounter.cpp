// The encounter of a visit without widgets.
#include "encounter/mEncounter.h"

#include "common/WQFn.h"

namespace {

// Works out what an encounter is filed with, as functions that read their arguments and change
// nothing else. VisitTypeCodeOf and EClinicOf go by the checked control, while FilingPlaceOf goes
// by a visit type code alone. EncounterFilingParameters then joins the visit, a place the caller
// has already worked out and the answers into one list.
const QString TelephoneCategory = QStringLiteral("T");
const QString OfficeCategory = QStringLiteral("A");

bool isPhone(TVisitKind kind)
{
    return kind == TVisitKind::PhoneSimple || kind == TVisitKind::PhoneComplex;
}

} // namespace

TVisitTypeCode VisitTypeCodeOf(const TVisitTypeChoice &choice, const TEncounterSettings &s)
{
    TVisitTypeCode result;
    switch (choice.Checked) {
    case TVisitKind::PhoneSimple:
        result.Code = s.PhoneSimpleVisitCode;
        break;
    case TVisitKind::PhoneComplex:
        result.Code = s.PhoneComplexVisitCode;
        break;
    case TVisitKind::InitialOffice:
        result.Code = s.InitialOfficeVisitCode;
        break;
    case TVisitKind::SubsequentOffice:
        result.Code = s.SubsequentOfficeVisitCode;
        break;
    case TVisitKind::OrientationClass:
        result.Code = s.OrientationClassVisitCode;
        break;
    case TVisitKind::Letter:
        result.Code = s.LetterVisitCode;
        break;
    case TVisitKind::NotChosen:
        break;
    }
    // A letter leaves the category unset here, although EClinicOf gives it "T".
    if (isPhone(choice.Checked))
        result.ServiceCategory = TelephoneCategory;
    // Stands after the switch so that it replaces whichever code was picked, and gives "0" even
    // with nothing checked. A category set just above stays.
    if (choice.DoNotFile)
        result.Code = QStringLiteral("0");
    return result;
}

TEncounterPlace EClinicOf(const TVisitTypeChoice &choice, const TEncounterSettings &s)
{
    TEncounterPlace place;
    if (isPhone(choice.Checked) || choice.Checked == TVisitKind::Letter)
        place = {s.TelephoneLocation, TelephoneCategory};
    else
        place = {s.FaceToFaceLocation, OfficeCategory};
    // Only the location changes: a phone visit that is not to be filed keeps "T" beside the
    // no-count location.
    if (choice.DoNotFile)
        place.Location = s.NoCountLocation;
    return place;
}

TEncounterPlace FilingPlaceOf(const QString &code, const TEncounterSettings &s)
{
    if (code == s.PhoneSimpleVisitCode || code == s.PhoneComplexVisitCode || code == s.LetterVisitCode)
        return {s.TelephoneLocation, TelephoneCategory};
    return {s.FaceToFaceLocation, OfficeCategory};
}

TVisitQuestionFlags VisitQuestionFlagsOf(const QString &line)
{
    TVisitQuestionFlags flags;
    // Piece counts from 1 and the flags from 0, hence i + 1. For "1^a;0;1" SC and IR apply, AO
    // does not, and the five questions without a group stay false.
    for (int i = 0; i < DovraQuestionCount; ++i)
        flags.Applies[std::size_t(i)] = Piece(Piece(line, u';', i + 1), u'^', 1) == QLatin1String("1");
    return flags;
}

QString EncounterProviders(const QString &chosenProviderIEN, const QString &userDUZ)
{
    if (chosenProviderIEN.isEmpty())
        return userDUZ;
    return chosenProviderIEN + u'~' + userDUZ;
}

QString EncounterText(const QString &providers, const QString &filingCode, const QString &visitTypeCode,
                      const QString &indicationCode, const QString &scText)
{
    // With providers "12~34", codes "F", "V" and " D ", and SC answered 1, this gives
    // "12~34|F|V|D|^SC~1" and so on.
    return providers + u'|' + filingCode + u'|' + visitTypeCode + u'|' + indicationCode.trimmed() + u'|' + scText;
}

QString AutoIndicationText(const QString &code, const QString &text)
{
    return code + u'^' + text;
}

QStringList EncounterFilingParameters(const TEncounterVisit &visit, const TEncounterPlace &place,
                                      const TDovraData &answers)
{
    const TEncounterSettings &s = visit.Settings;
    const QString text =
        EncounterText(EncounterProviders(visit.ChosenProviderIEN, visit.UserDUZ), s.EncounterFilingCode,
                      visit.VisitTypeCode, visit.IndicationCode, answers.SCText());
    // The entries are told apart by position alone, so an empty value must keep its place in the
    // list.
    return {visit.PatientDFN,
            text,
            place.Location,
            visit.VisitDateTime,
            place.ServiceCategory,
            visit.EncounterIndication,
            AutoIndicationText(s.AutoPrimaryIndicationCode, s.AutoPrimaryIndicationText),
            AutoIndicationText(s.AutoSecondaryIndicationCode, s.AutoSecondaryIndicationText)};
}
