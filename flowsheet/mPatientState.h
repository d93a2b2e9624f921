#pragma once
// The open patient's state: everything the main window knows about the patient,
// the user, the clinic and this visit between start-up and the end of the run.
// One instance, owned by the main window; dialogs get a reference.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The four lines of the clinic settings, taken apart into their named fields.
struct TClinicSettings {
    QStringList Lines; // the four lines as received

    // line 1
    QString ClinicName;
    QString StartNoteTitle;
    QString ClinicNoteTitle;
    QString DischargeNoteTitle;
    QString PhoneSimpleVisitCode;
    QString SubsequentOfficeVisitCode;
    QString PhoneComplexVisitCode;
    QString OrientationClassVisitCode;
    QString InitialOfficeVisitCode;
    int ConsultResolution = 999;
    QString EncounterFilingEnabled;
    QString LetterVisitCode;
    QString SiteAddress1;
    QString SiteAddress2;
    QString SiteAddress3;
    // line 2
    QString LetterSignature;
    QString LetterSignerTitle;
    QString LetterClinicName;
    QString ClinicPhone;
    QString ClinicFax;
    QString LetterHeading;
    float DefaultPillStrength = 5;
    QString AppointmentTimeMode = QStringLiteral("0");
    bool AppointmentTimesEnabled = false;
    QString TollFreePhone;
    // line 3
    QString FaceToFaceLocation;
    QString TelephoneLocation;
    QString NoCountLocation;
    QString INROrderItem;
    QString CBCOrderItem;
    QString EncounterFilingCode;
    QString ConsultService;
    QString ReportFolder;
    QString AutoPrimaryIndicationCode;
    QString AutoPrimaryIndicationText;
    bool UseICD10 = false;
    // line 4
    QString AutoSecondaryIndicationCode;
    QString AutoSecondaryIndicationText;
};

// One point of the INR chart as it was offered: its current index in the
// series, the mark shown above it, and the x and y texts it was added with.
struct tSeriesValues {
    int Index = 0;
    QString MarkText;
    QString XText;
    QString YText;
};

using TCommArr = std::vector<QStringList>;
using TCompArr = std::vector<QStringList>;
using TDUZArr = std::vector<QString>;

struct TPatientState {
    // patient and user
    QString PatientDFN;
    QString PatientName;
    QString PatientSex;
    QString Salutation;
    QString SalutationName;
    int TimeoutSeconds = 300;
    QString UserDUZ;
    QString UserName;
    QString UserInitials;

    // clinic and visit
    QString OriginalClinicKey;
    QString ClinicKey;
    bool ClinicChanged = false;
    QString VisitDateTime;
    int IsNewPatient = 0;
    QString LastINRDateText;
    QString SaveMode;
    QString EntryStatus;
    QString LatestEntryStatus;
    int AttendanceCode = 0;
    QString ServiceCategory;
    QString EncounterIndication;
    TClinicSettings ClinicSettings;

    // preferences (codes; the controls hold the texts)
    int Complexity = 0;
    QString SignedAgreementFlag;
    QString MessagePermissionFlag;
    QString AMMedsFlag;
    int FeeBasis = 0;
    QString NoDrawDays;
    QDateTime LoadedNextDrawDate; // null = none (the zero date)
    bool SpecialInstructionsChanged = false;
    bool RisksChanged = false;
    bool PeopleChanged = false;
    int ReminderState = 0;
    QString ReminderMessage;
    QStringList BridgingComments;

    // flow sheet and INR
    QStringList FlowsheetLines;
    TCommArr EntryComments;
    TCompArr EntryComplications;
    TDUZArr EntryEnteredBy;
    QString LatestEntryNumber = QStringLiteral("0");
    int LatestEntryRow = 0;
    QString PercentInGoalLine;
    QString ShowRateLine;
    QString PreviousINRValue;
    QDateTime PreviousINRDate;
    QString ClearedINRValue;
    QString ClearedINRDate;
    bool OutsideLabEntered = false;
    int HistoricalEntry = 0;
    int NewEntryAccepted = 0;
    bool LastLabIsHgb = false;
    float GoalLow = 0;
    float GoalHigh = 0;

    // daily dosing, Sunday to Saturday
    QString LastDosing;
    float PillStrength = 0;
    float PreviousPillStrength = 0;
    float DefaultPillStrength = 5;
    std::array<float, 7> DailyTablets{};
    float WeeklyTablets = 0;
    std::array<float, 7> DailyMilligrams{};
    float WeeklyMilligrams = 0;

    // named by the completion, notes, cosigner, complication and letter areas
    QString VisitTypeCode;
    QString EncounterLocation;
    QString IndicationCode;
    QString NextDrawText;
    int ProviderChoiceMode = 0;
    QString ChosenProviderIEN;
    // the cosigner choice: the whole list line chosen, and the user's default
    // cosigner ("identifier^name", empty when none)
    QString ChosenProviderLine;
    QString DefaultCosignerLine;
    QString PendingNoteIEN;
    QString CurrentNoteTitle;
    QStringList LetterLines;
    QString AppointmentTimeText;
    bool AppointmentTimesEnabled = false;

    std::vector<tSeriesValues> SeriesPoints;

    // complications: the tally of the ticked boxes (1 per major criterion,
    // 10 for a minor bleed, 100 for a thrombotic event), never negative
    int ComplicationCode = 0;
};
