#pragma once
// Every remote procedure the program calls, with the area of the program
// that calls it (and so fixes its parameters and result lines).
#include <optional>
#include <span>
#include <string_view>

enum class ProgramArea {
    BrokerComponent,  // contexts, broker information, keep-alive, clinical context
    SignOn,           // sign-on windows and user information
    CallHelpers,      // call helpers (security keys)
    StartUp,          // start-up, patient load and the patient's record
    Preferences,      // patient preferences
    Complications,    // complications and record unlocking
    VisitCompletion,  // completing a visit
    ProgressNotes,    // progress notes and consults
    Cosigner,         // cosigner and ordering-provider selection
    EditAndReminders, // flow-sheet entry edit and reminders
    ClinicUtilities,  // clinic-wide utilities
    EncounterData,    // encounter data and visit-related questions
    DiagnosisLookup,  // diagnosis lookup in the clinical lexicon
};

struct RemoteProcedure {
    std::string_view name;
    ProgramArea area;
};

// The whole list, grouped by area.
std::span<const RemoteProcedure> RemoteProcedures();

// The area that calls the named remote procedure (exact name), or nullopt
// for a name the program never calls.
std::optional<ProgramArea> RemoteProcedureArea(std::string_view name);

// A short English name of the area, e.g. "Sign-on".
std::string_view ProgramAreaName(ProgramArea area);
