#pragma once
// Readers of the sign-on's replies: the access-code answer and the division
// list. Widget-free, so that the sign-on windows only read their controls,
// call these and write their controls.
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

// The answer to "ZES SIGNON SETUP": lines 0 to 3 the server name, volume,
// UCI and port; line 5 "1" when the user is already identified (no codes
// needed); lines 6 and 7 the login's setup text and flag, read only when
// more than 7 lines came.
struct TSignonSetupReply {
    std::string Server;
    std::string Volume;
    std::string UCI;
    std::string Port;
    bool UserIdentified = false;
    std::string SetupText;
    bool SetupFlag = false;
};
TSignonSetupReply ReadSignonSetupReply(const std::vector<std::string> &lines);

// The answer to "ZES AV CODE", line by line from 0: the user number ("0" or
// empty when refused), "1" in line 1 when the sign-on is refused outright,
// "1" in line 2 when the verify code has expired, the server's message text
// in line 3, and in line 5 the number n of post-sign-on message lines that
// follow from line 6 on.
struct TAccessCodeReply {
    std::string DUZ;
    bool Refused = false;
    bool VerifyCodeExpired = false;
    std::string MessageText;
    // Line 5 is a number above 0: the message window is shown, with lines 6
    // to 5 + n as far as they came.
    bool HasPostSignonMessage = false;
    std::vector<std::string> PostSignonMessage;

    // The user number signs nobody on when it is "0" or empty.
    bool HasUser() const { return !DUZ.empty() && DUZ != "0"; }
};
TAccessCodeReply ReadAccessCodeReply(const std::vector<std::string> &lines);

// The answer to "ZES CVC": line 0 "0" when the verify code was changed,
// otherwise line 1 the reason (empty when there is no line 1).
struct TVerifyCodeChangeReply {
    bool Changed = false;
    std::string Reason;
};
TVerifyCodeChangeReply ReadVerifyCodeChangeReply(const std::vector<std::string> &lines);
