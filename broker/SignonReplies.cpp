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
    return {ResultLine(lines, 0) == "0", ResultLine(lines, 1)};
}

DivisionChoices BuildDivisionChoices(const std::vector<std::string> &divisionLines)
{
    DivisionChoices result;
    const int n = countOf(ResultLine(divisionLines, 0));
    if (n <= 0)
        return result;
    QString defaultItem;
    for (int i = 1; i <= n && i < static_cast<int>(divisionLines.size()); ++i) {
        const std::string &line = divisionLines[i];
        const QString item = QStringLiteral("(") + Win1252ToUnicode(Piece(line, '^', 3)) + QStringLiteral(") ") +
                             Win1252ToUnicode(Piece(line, '^', 2));
        result.items << item;
        if (Piece(line, '^', 4) == "1" && defaultItem.isEmpty())
            defaultItem = item;
    }
    std::stable_sort(result.items.begin(), result.items.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    if (!defaultItem.isEmpty())
        result.defaultIndex = static_cast<int>(result.items.indexOf(defaultItem));
    return result;
}

std::string DivisionNumberOfChoice(const QString &choice)
{
    const auto open = choice.indexOf(QChar('('));
    const auto close = choice.indexOf(QChar(')'), open + 1);
    if (open < 0 || close < 0)
        return {};
    return UnicodeToWin1252(choice.mid(open + 1, close - open - 1));
}
