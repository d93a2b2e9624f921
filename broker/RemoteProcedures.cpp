// The table of the remote procedures the program calls.
#include "broker/RemoteProcedures.h"

#include <algorithm>
#include <array>

namespace {

using A = ProgramArea;

constexpr std::array kProcedures = {
    RemoteProcedure{"ZPQ CREATE CONTEXT", A::BrokerComponent},
    RemoteProcedure{"ZPQ GET BROKER INFO", A::BrokerComponent},
    RemoteProcedure{"ZPQ IM HERE", A::BrokerComponent},
    RemoteProcedure{"ZES GET CCOW TOKEN", A::BrokerComponent},
    RemoteProcedure{"ZES CCOW VAULT PARAM", A::BrokerComponent},

    RemoteProcedure{"ZES SIGNON SETUP", A::SignOn},
    RemoteProcedure{"ZES INTRO MSG", A::SignOn},
    RemoteProcedure{"ZES AV CODE", A::SignOn},
    RemoteProcedure{"ZES CVC", A::SignOn},
    RemoteProcedure{"ZES AV HELP", A::SignOn},
    RemoteProcedure{"ZES DIVISION GET", A::SignOn},
    RemoteProcedure{"ZES DIVISION SET", A::SignOn},
    RemoteProcedure{"ZES GET USER INFO", A::SignOn},

    RemoteProcedure{"WQWU HASKEY", A::CallHelpers},

    RemoteProcedure{"BLIX PATIENT", A::StartUp},
    RemoteProcedure{"BLIX1 PTCHECK", A::StartUp},
    RemoteProcedure{"BLIX PROVIDER", A::StartUp},
    RemoteProcedure{"BLIXSET GETCLINS", A::StartUp},
    RemoteProcedure{"BLIXSET GET", A::StartUp},
    RemoteProcedure{"BLIX HCT", A::StartUp},
    RemoteProcedure{"BLIX INR", A::StartUp},
    RemoteProcedure{"BLIX3 PTADR", A::StartUp},
    RemoteProcedure{"BLIX3 PTFONE", A::StartUp},
    RemoteProcedure{"BLIX1 ACDATA", A::StartUp},
    RemoteProcedure{"BLIX1 LOCK", A::StartUp},
    RemoteProcedure{"BLIX1 FLOWTT", A::StartUp},
    RemoteProcedure{"BLIX1 OUTINR", A::StartUp},
    RemoteProcedure{"BLIX1 PCGOAL", A::StartUp},
    RemoteProcedure{"BLIX2 SHOWRATE", A::StartUp},

    RemoteProcedure{"BLIXSET INDICS", A::Preferences},
    RemoteProcedure{"BLIX APPTMTCH", A::Preferences},
    RemoteProcedure{"BLIX1 TERASE", A::Preferences},

    RemoteProcedure{"BLIX3 COMPENT", A::Complications},
    RemoteProcedure{"BLIX1 UNLOCK", A::Complications},

    RemoteProcedure{"BLIX1 COMPTEST", A::VisitCompletion},
    RemoteProcedure{"BLIX1 ADDTOP", A::VisitCompletion},
    RemoteProcedure{"BLIX1 PTENTER", A::VisitCompletion},
    RemoteProcedure{"BLIX ORDER", A::VisitCompletion},
    RemoteProcedure{"BLIX CONCOMP", A::VisitCompletion},

    RemoteProcedure{"BLIX SIGCHECK", A::ProgressNotes},
    RemoteProcedure{"BLIXX CONSULT", A::ProgressNotes},
    RemoteProcedure{"HOB CREATE RECORD", A::ProgressNotes},
    RemoteProcedure{"HOB UPDATE RECORD", A::ProgressNotes},
    RemoteProcedure{"HOB SIGN RECORD", A::ProgressNotes},
    RemoteProcedure{"HOB DELETE RECORD", A::ProgressNotes},

    RemoteProcedure{"HOB REQUIRES COSIGNATURE", A::Cosigner},
    RemoteProcedure{"WQWTPP GETCOS", A::Cosigner},
    RemoteProcedure{"WQWTPP GETDCOS", A::Cosigner},

    RemoteProcedure{"BLIX1 LOG", A::EditAndReminders},
    RemoteProcedure{"BLIX2 REMIND", A::EditAndReminders},

    RemoteProcedure{"BLIX2 ALLGOAL", A::ClinicUtilities},
    RemoteProcedure{"BLIX2 PTAPPT", A::ClinicUtilities},
    RemoteProcedure{"BLIX2 NOACT", A::ClinicUtilities},
    RemoteProcedure{"BLIX1 GETPT", A::ClinicUtilities},

    RemoteProcedure{"RODAREVU SCSEL", A::EncounterData},
    RemoteProcedure{"RODAREVU SCDIS", A::EncounterData},
    RemoteProcedure{"BLIXX DOVRASET", A::EncounterData},

    RemoteProcedure{"WQWLEX GETFREQ", A::DiagnosisLookup},
    RemoteProcedure{"RODAREVU4 LEX", A::DiagnosisLookup},
    RemoteProcedure{"WQWLEX GETI10DX", A::DiagnosisLookup},
    RemoteProcedure{"RODAREVU LEXCODE", A::DiagnosisLookup},
};

} // namespace

std::span<const RemoteProcedure> RemoteProcedures()
{
    return kProcedures;
}

std::optional<ProgramArea> RemoteProcedureArea(std::string_view name)
{
    const auto it = std::find_if(kProcedures.begin(), kProcedures.end(),
                                 [name](const RemoteProcedure &p) { return p.name == name; });
    if (it == kProcedures.end())
        return std::nullopt;
    return it->area;
}

std::string_view ProgramAreaName(ProgramArea area)
{
    switch (area) {
    case A::BrokerComponent:
        return "Broker component";
    case A::SignOn:
        return "Sign-on";
    case A::CallHelpers:
        return "Call helpers";
    case A::StartUp:
        return "Start-up and patient record";
    case A::Preferences:
        return "Patient preferences";
    case A::Complications:
        return "Complications";
    case A::VisitCompletion:
        return "Visit completion";
    case A::ProgressNotes:
        return "Progress notes";
    case A::Cosigner:
        return "Cosigner and ordering-provider selection";
    case A::EditAndReminders:
        return "Flow-sheet entry edit and reminders";
    case A::ClinicUtilities:
        return "Clinic utilities";
    case A::EncounterData:
        return "Encounter data";
    case A::DiagnosisLookup:
        return "Diagnosis lookup";
    }
    return "";
}
