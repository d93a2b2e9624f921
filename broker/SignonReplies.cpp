// Readers of the sign-on's replies (access code, divisions).
#include "broker/SignonReplies.h"

#include <algorithm>

#include "broker/SignonCall.h"
#include "common/WQFn.h"
#include "common/Win1252.h"

namespace {

// A count line as a number; -1 when it is none.
int countOf(const std::string &line)
{
    // The whole trimmed line must be a number: " 3 " gives 3, while an empty line or "3 lines"
    // gives -1.
    bool ok = false;
    const int n = QString::fromLatin1(line.c_str()).trimmed().toInt(&ok);
    return ok ? n : -1;
}

} // namespace

TSignonSetupReply ReadSignonSetupReply(const std::vector<std::string> &lines)
{
    TSignonSetupReply reply;
    reply.Server = ResultLine(lines, 0);
    reply.Volume = ResultLine(lines, 1);
    reply.UCI = ResultLine(lines, 2);
    reply.Port = ResultLine(lines, 3);
    reply.UserIdentified = ResultLine(lines, 5) == "1";
    if (lines.size() > 7) {
        reply.SetupText = lines[6];
        reply.SetupFlag = lines[7] == "1";
    }
    return reply;
}

TAccessCodeReply ReadAccessCodeReply(const std::vector<std::string> &lines)
{
    TAccessCodeReply reply;
    reply.DUZ = ResultLine(lines, 0);
    reply.Refused = ResultLine(lines, 1) == "1";
    reply.VerifyCodeExpired = ResultLine(lines, 2) == "1";
    reply.MessageText = ResultLine(lines, 3);
    // Counted lines are taken only as far as they came.
    const int n = countOf(ResultLine(lines, 5));
    reply.HasPostSignonMessage = n > 0;
    for (std::size_t i = 6; n > 0 && i < 6 + static_cast<std::size_t>(n) && i < lines.size(); ++i)
        reply.PostSignonMessage.push_back(lines[i]);
    return reply;
}

TVerifyCodeChangeReply ReadVerifyCodeChangeReply(const std::vector<std::string> &lines)
{
    // Filled by position, so it depends on the field order Changed, Reason. An empty reply counts
    // as not changed.
    return {ResultLine(lines, 0) == "0", ResultLine(lines, 1)};
}
