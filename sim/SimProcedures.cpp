// Access rules and dispatch of the stand-in server.
#include "sim/SimProcedures.h"

#include "sim/SimLog.h"
#include "sim/SimProcedureTable.h"

#include <exception>

namespace sim {
namespace {

std::string refusalFor(const Procedure *proc, const Session &session, std::string_view name)
{
    const std::string quoted = "Remote procedure '" + std::string(name) + "'";
    if (!proc && IsLaterProcedure(name))
        return quoted + " is not available on this server yet.";
    if (!proc)
        return quoted + " doesn't exist on the server.";
    if (proc->access == Access::Anyone)
        return {};
    if (!session.signedOn())
        return quoted + " requires a signed-on user; sign on first.";
    if (proc->access == Access::Context && session.context != AnticoagulationContext)
        return quoted + " is not in the open application context; open " + std::string(AnticoagulationContext) +
               " first.";
    return {};
}

} // namespace

std::string ParamText(const Params &params, std::size_t i)
{
    return i < params.size() ? params[i].value : std::string();
}

Reply Dispatch(Session &session, const SimRequest &request)
{
    const Procedure *proc = FindProcedure(request.name);
    // A call whose only parameter is the empty kind carries no parameter.
    std::size_t count = request.params.size();
    if (count == 1 && request.params[0].kind == SimParamKind::Empty)
        count = 0;
    const std::int64_t caller = session.duz;
    Reply reply;
    const std::string refusal = refusalFor(proc, session, request.name);
    if (!refusal.empty()) {
        reply = Reply::refuse(refusal);
    } else {
        try {
            reply = proc->handler(session, request.params);
        } catch (const std::exception &e) {
            reply = Reply::error("Server error in " + request.name + ": " + e.what());
        }
    }
    std::string outcome;
    if (!reply.security.empty())
        outcome = " refused";
    else if (!reply.serverError.empty())
        outcome = " error: " + reply.serverError;
    LogCall(session.config, caller ? caller : session.duz, request.name, count, outcome);
    return reply;
}

} // namespace sim
