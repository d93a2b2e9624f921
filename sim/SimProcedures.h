#pragma once
// The remote procedures the stand-in server answers, the rules of who may
// call them, and the dispatch of one call. The table of names is
// SimProcedureTable.h.
#include "sim/SimRequest.h"
#include "sim/SimResponse.h"
#include "sim/SimSession.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

using Params = std::vector<SimParam>;

enum class Access {
    Anyone,   // sign-on and broker procedures: answered whatever the context
    SignedOn, // sign-on procedures that need the identified user
    Context,  // everything else: a signed-on user in the anticoagulation context
};

using Handler = Reply (*)(Session &, const Params &);

struct Procedure {
    std::string_view name;
    Access access;
    Handler handler;
};

// Tables of the procedures, one per area of the server.
std::span<const Procedure> BrokerProcedures();  // "ZPQ", "ZES", "WQWU HASKEY"
std::span<const Procedure> StartupProcedures(); // start-up and closing of the flow sheet
// encounter questions and filing ("RODAREVU SCDIS", "RODAREVU SCSEL", "BLIXX DOVRASET")
std::span<const Procedure> EncounterProcedures();
// complications
std::span<const Procedure> ComplicationProcedures(); // "BLIX3 COMPENT"
// Patient preferences and the record-header save ("BLIX APPTMTCH", "BLIX1 TERASE", "BLIX1 ADDTOP").
std::span<const Procedure> HeaderProcedures();
// Diagnosis lookup: the lexicon's frequency, searches and codes.
std::span<const Procedure> LexiconProcedures();
// Visit completion ("BLIX ORDER", "BLIX1 PTENTER", "BLIX1 COMPTEST", "BLIX CONCOMP"), and the demo's pending
// consults they resolve.
std::span<const Procedure> CompletionProcedures();
class Db;
void AddConsultDemo(Db &db);
// Progress notes and consults ("BLIX SIGCHECK", "HOB CREATE RECORD", "HOB UPDATE RECORD",
// "HOB SIGN RECORD", "BLIXX CONSULT").
std::span<const Procedure> NoteProcedures();
// Entry edit, reminders and the clinic utilities ("BLIX1 LOG", "BLIX2 REMIND",
// "BLIX2 ALLGOAL", "BLIX2 PTAPPT", "BLIX2 NOACT", "BLIX1 GETPT").
std::span<const Procedure> UtilityProcedures();
// Cosigner and ordering provider ("HOB REQUIRES COSIGNATURE", "WQWTPP GETCOS", "WQWTPP GETDCOS").
std::span<const Procedure> CosignerProcedures();

// Answers one call: refuses it through the security segment when the name is
// unknown, nobody is signed on, or the context is not open; turns a failure
// inside the procedure into a server-side error reply. Writes one log line.
Reply Dispatch(Session &session, const SimRequest &request);

// Value of parameter i (from 0), empty when it is missing.
std::string ParamText(const Params &params, std::size_t i);

} // namespace sim
