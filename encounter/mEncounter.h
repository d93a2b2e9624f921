// The encounter of a visit without widgets: the visit type's code, location and service category, the applies-flags
// from the server's line, and the text and parameters the encounter is filed with.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "encounter/mDovra.h"

// Which control of the visit type group is checked (the radio buttons share
// one group, so at most one is).
enum class TVisitKind {
    NotChosen,
    PhoneSimple,
    PhoneComplex,
    InitialOffice,
    SubsequentOffice,
    OrientationClass,
    Letter
};

// The visit type group as the user left it: the radio button checked and
// "Do not file data for this visit".
struct TVisitTypeChoice {
    TVisitKind Checked = TVisitKind::NotChosen;
    bool DoNotFile = false;
};

// The clinic's settings the encounter is filed with.
struct TEncounterSettings {
    QString PhoneSimpleVisitCode;
    QString PhoneComplexVisitCode;
    QString InitialOfficeVisitCode;
    QString SubsequentOfficeVisitCode;
    QString OrientationClassVisitCode;
    QString LetterVisitCode;
    QString FaceToFaceLocation;
    QString TelephoneLocation;
    QString NoCountLocation;
    QString EncounterFilingCode;
    QString AutoPrimaryIndicationCode;
    QString AutoPrimaryIndicationText;
    QString AutoSecondaryIndicationCode;
    QString AutoSecondaryIndicationText;
};

// The visit type code the choice gives: the code of the checked radio button,
// "0" when nothing is to be filed, empty when nothing is chosen. A phone
// visit also makes the service category "T" (ServiceCategory is set only
// then; otherwise the category stays as it was).
struct TVisitTypeCode {
    QString Code;
    std::optional<QString> ServiceCategory;
};
TVisitTypeCode VisitTypeCodeOf(const TVisitTypeChoice &choice, const TEncounterSettings &settings);

// Where the encounter counts and its service category.
struct TEncounterPlace {
    QString Location;
    QString ServiceCategory;

    bool operator==(const TEncounterPlace &) const = default;
};
// By the checked control: phone and letter visits count at the telephone
// location ("T"), the rest face to face ("A"); "Do not file" moves the
// location to the no-count one.
TEncounterPlace EClinicOf(const TVisitTypeChoice &choice, const TEncounterSettings &settings);
// By the visit type code when the encounter is filed: the telephone location
// and "T" for the two phone codes and the letter code, else the face-to-face
// location and "A". Location and category come from the same test, so they
// always agree, whatever an earlier stopped attempt left behind.
TEncounterPlace FilingPlaceOf(const QString &visitTypeCode, const TEncounterSettings &settings);

// "RODAREVU SCSEL"'s first line: eight ";"-groups in question order; a
// group whose "^"-piece 1 is "1" applies. Missing groups do not apply.
TVisitQuestionFlags VisitQuestionFlagsOf(const QString &line);

// The visit the encounter is filed for, as the main window knows it.
struct TEncounterVisit {
    QString PatientDFN;
    QString UserDUZ;
    QString ChosenProviderIEN; // the cosigner or ordering provider chosen, empty when none
    QString VisitDateTime;     // server date/time text
    QString VisitTypeCode;
    QString IndicationCode;      // the diagnosis code
    QString EncounterIndication; // the indication's text
    TEncounterSettings Settings;
};

// The providers field: ChosenProviderIEN~UserDUZ, or UserDUZ alone when no
// provider was chosen.
QString EncounterProviders(const QString &chosenProviderIEN, const QString &userDUZ);
// providers|filing code|visit type code|diagnosis code (blanks trimmed)|answers;
// the answers text begins with "^", so the last field starts "^SC~".
QString EncounterText(const QString &providers, const QString &filingCode, const QString &visitTypeCode,
                      const QString &indicationCode, const QString &scText);
// code^text of an automatic diagnosis ("^" when both are empty).
QString AutoIndicationText(const QString &code, const QString &text);

// The eight parameters of "BLIXX DOVRASET", in order: patient, encounter
// text, location, visit date/time, service category, indication text,
// automatic primary and secondary diagnoses.
QStringList EncounterFilingParameters(const TEncounterVisit &visit, const TEncounterPlace &place,
                                      const TDovraData &answers);
