/*
 * Signs a user on to a newly connected broker. SignOnSequence saves the call state and codes, then
 * picks a path: KernelLogIn switched off means a silent attempt, and its failure switches
 * KernelLogIn back on and leads to the interactive window. Both paths talk to the server through
 * the function from CallThroughBroker and leave their outcome in broker.LogIn, including the text
 * of a failure. They report success as a bool; only SignOnSequence turns a final failure into an
 * EBrokerError.
 */
#include "broker/SignonSequence.h"

#include <unistd.h>

#include "broker/BrokerSeams.h"
#include "broker/BrokerUi.h"
#include "broker/Cipher.h"
#include "broker/Divisions.h"
#include "broker/EBrokerError.h"
#include "broker/SignonReplies.h"
#include "broker/Trpcb.h"
#include "broker/Tunnel.h"
#include "common/WQFn.h"
#include "common/Win1252.h"

namespace {

// The login's codes and mode as they were before the sign-on; codes a
// sign-on took from a preset do not stay behind in the login.
class SavedLoginCodes {
public:
    // Copies the codes and mode on construction and puts them back on destruction, so it must be
    // created before a preset or token changes the login.
    explicit SavedLoginCodes(TPandrelLogin &login)
        : m_login(login), m_access(login.AccessCode), m_verify(login.VerifyCode), m_mode(login.Mode)
    {
    }
    ~SavedLoginCodes()
    {
        wipeInto(m_login.AccessCode, m_access);
        wipeInto(m_login.VerifyCode, m_verify);
        m_login.Mode = m_mode;
    }
    // A copy would put the login back a second time, from its own saved codes.
    SavedLoginCodes(const SavedLoginCodes &) = delete;
    SavedLoginCodes &operator=(const SavedLoginCodes &) = delete;

private:
    static void wipeInto(std::string &field, std::string &saved)
    {
        // Zeros go over the current code first, because assigning a shorter old code could leave
        // the tail of a longer one in the buffer.
        field.assign(field.size(), '\0');
        field = saved;
        saved.assign(saved.size(), '\0');
    }
    TPandrelLogin &m_login;
    std::string m_access;
    std::string m_verify;
    TLoginMode m_mode;
};

void wipe(std::string &s)
{
    s.assign(s.size(), '\0');
    s.clear();
}

// The whole trimmed text has to be a number: "3" gives 3, but "3^x" or an empty line gives 0,
// which the callers take as no divisions to choose from.
int leadingNumber(const std::string &text)
{
    bool ok = false;
    const int n = QString::fromLatin1(text.c_str()).trimmed().toInt(&ok);
    return ok ? n : 0;
}

void keepSetupLines(TPandrelLogin &login, const std::vector<std::string> &setup)
{
    const TSignonSetupReply reply = ReadSignonSetupReply(setup);
    login.SetupText = reply.SetupText;
    login.SetupFlag = reply.SetupFlag;
}

// The end of every successful sign-on: who the user is, and the broker's
// settings (which set the keep-alive interval).
void readUserAndBrokerInfo(TRelvane &broker)
{
    ReadUserInformation(broker);
    broker.ReadBrokerInfo();
}

[[noreturn]] void raiseSignOnNotCompleted()
{
    throw EBrokerError("Sign-on was not completed.", "", BrokerCodeSignonNotCompleted,
                       BrokerErrorName(BrokerCodeSignonNotCompleted));
}

} // namespace

SignonCall CallThroughBroker(TRelvane &broker)
{
    // The broker is captured by reference, so the returned function must not outlive it. Each call
    // overwrites RemoteProcedure and the parameters from index 0, which is why SignOnSequence
    // saves the call state before the first one.
    return [&broker](const std::string &procedure, const std::vector<std::string> &literals) {
        broker.setClearParameters(true);
        broker.RemoteProcedure = procedure;
        for (std::size_t i = 0; i < literals.size(); ++i) {
            TParamRecord &param = broker.Param[static_cast<int>(i)];
            param.Kind = ParamKind::Literal;
            param.Value = literals[i];
        }
        std::vector<std::string> lines;
        broker.InvokeToList(lines);
        return lines;
    };
}

std::string CurrentUserSid()
{
    return "S-1-22-1-" + std::to_string(static_cast<unsigned long>(::getuid()));
}

std::string SignonSetupParameter(const std::string &setupText)
{
    if (!setupText.empty())
        return "-35^" + EncipherCode(setupText);
    return EncipherCode(CurrentUserSid());
}

bool SetDivisionOfChoice(TRelvane &broker, const QString &choice)
{
    const std::string number = DivisionNumberOfChoice(choice);
    const std::vector<std::string> answer = CallThroughBroker(broker)("ZES DIVISION SET", {number});
    if (ResultLine(answer, 0) == "1") {
        // The user information is changed through a copy handed back to SetUser; the division
        // number is entry 3 of its Lines.
        TPandrelUser user = broker.UserInfo;
        user.Lines[3] = number;
        broker.SetUser(user);
        return true;
    }
    broker.LogIn.FailureText = "Invalid Division";
    return false;
}

// Runs setup, then the code or token check chosen by login.Mode, then the division step. A user
// the setup reply already identifies skips the last two. Exceptions end here as false, so the
// caller can go on to the interactive sign-on.
bool SilentSignOn(TRelvane &broker)
{
    TPandrelLogin &login = broker.LogIn;
    const SignonCall call = CallThroughBroker(broker);
    try {
        const std::vector<std::string> setup = call("ZES SIGNON SETUP", {});
        keepSetupLines(login, setup);
        if (ReadSignonSetupReply(setup).UserIdentified) {
            ReadUserInformation(broker);
            return true;
        }
        std::vector<std::string> answer;
        bool ok = false;
        switch (login.Mode) {
        case lmAVCodes: {
            std::string codes = login.AccessCode + ";" + login.VerifyCode;
            std::string enciphered = EncipherCode(codes);
            wipe(codes);
            answer = call("ZES AV CODE", {enciphered});
            wipe(enciphered);
            // This is a text comparison: "" and "0" fail, "12" passes because "1" sorts after "0".
            ok = ResultLine(answer, 0) > "0";
            break;
        }
        case lmAppHandle:
            answer = call("ZES AV CODE", {login.HandleToken});
            // A token's answer must begin with a digit from 1 to 9: "12" passes, while "", "0" and
            // "012" fail.
            ok = !ResultLine(answer, 0).empty() &&
                 std::string_view("123456789").find(ResultLine(answer, 0)[0]) != std::string_view::npos;
            break;
        case lmNTToken:
            ok = false;
            break;
        }
        if (!ok) {
            if (ResultLine(answer, 2) == "1")
                login.FailureText = "Expired Verify Code";
            else if (ResultLine(answer, 0) != "0")
                login.FailureText = ResultLine(answer, 3);
            else
                login.FailureText = "Invalid Access/Verify Codes";
            return false;
        }
        login.DUZ = ResultLine(answer, 0);

        // With a Contextor attached the division step is skipped altogether.
        if (broker.Contextor == nullptr) {
            const std::vector<std::string> divisions = call("ZES DIVISION GET", {});
            // A count of 0 goes on without a division. Otherwise one is needed, from the prompt or
            // from login.Division, and having neither fails the sign-on.
            if (leadingNumber(ResultLine(divisions, 0)) > 0) {
                login.DivisionLines = divisions;
                login.HasDivisions = true;
                if (login.PromptDivision) {
                    const QString choice = CurrentBrokerUi().ChooseDivision(divisions);
                    if (choice.isEmpty()) {
                        login.FailureText = "Invalid Division";
                        return false;
                    }
                    SetDivisionOfChoice(broker, choice);
                } else if (!login.Division.empty()) {
                    const std::vector<std::string> set = call("ZES DIVISION SET", {login.Division});
                    if (ResultLine(set, 0) != "1") {
                        login.FailureText = "Invalid Division";
                        return false;
                    }
                    TPandrelUser user = broker.UserInfo;
                    user.Lines[3] = login.Division;
                    broker.SetUser(user);
                } else {
                    login.FailureText = "No Division Selected";
                    return false;
                }
            }
        }
        ReadUserInformation(broker);
        return true;
    } catch (...) {
        // A failure of any of these calls is a failed silent sign-on; the
        // interactive one may still succeed.
        return false;
    }
}

// Works without a window too: when none can be opened, the sign-on succeeds only if the setup
// reply already identifies the user.
bool InteractiveSignOn(TRelvane &broker)
{
    TPandrelLogin &login = broker.LogIn;
    const SignonCall call = CallThroughBroker(broker);

    // The window's session (when one can be shown) keeps its own error
    // display up until the sign-on ends.
    std::unique_ptr<SignonWindowSession> window = CurrentBrokerUi().OpenSignonWindow(broker, call);

    std::vector<std::string> setup;
    try {
        setup = call("ZES SIGNON SETUP", {SignonSetupParameter(broker.SignonSetupText)});
    } catch (...) {
        return false;
    }
    if (window)
        window->SetServerInfo(setup);
    keepSetupLines(login, setup);

    bool ok = false;
    if (ReadSignonSetupReply(setup).UserIdentified) {
        // An empty first setup line, the server name, keeps the window from being run; ok then
        // stays false.
        ok = true;
    } else if (!ResultLine(setup, 0).empty() && window) {
        std::string duz;
        QString failureText;
        ok = window->Exec(duz, failureText);
        if (ok)
            login.DUZ = duz;
        else if (!failureText.isEmpty())
            login.FailureText = UnicodeToWin1252(failureText);
    }
    // Closed before the division choice below opens its own prompt; the session object itself
    // lives until the function returns.
    if (window)
        window->Close();

    if (ok) {
        // Outside the try block, so an error here reaches the caller as an exception, while one in
        // the division step only makes the result false.
        readUserAndBrokerInfo(broker);
        try {
            const std::vector<std::string> divisions = call("ZES DIVISION GET", {});
            if (leadingNumber(ResultLine(divisions, 0)) > 0) {
                login.DivisionLines = divisions;
                login.HasDivisions = true;
                const QString choice = CurrentBrokerUi().ChooseDivision(divisions);
                // An empty choice undoes the success, although the server has already accepted the
                // user.
                if (choice.isEmpty()) {
                    login.FailureText = "Failed to select Division";
                    ok = false;
                } else {
                    SetDivisionOfChoice(broker, choice);
                }
            }
        } catch (...) {
            login.FailureText = "Failed to select Division";
            ok = false;
        }
    }

    if (window)
        window->RestoreActiveWindow();
    return ok;
}

void SignOnSequence(TRelvane &broker)
{
    // Both objects work through their destructors, on return and on throw alike. savedCodes is
    // declared last and so puts the codes back first.
    const SavedCallState saved(broker);
    const SavedLoginCodes savedCodes(broker.LogIn);
    TPandrelLogin &login = broker.LogIn;
    broker.setClearParameters(true);
    broker.setClearResults(true);

    // A preset "a;b" gives access code "a" and verify code "b". Turning KernelLogIn off selects
    // the silent attempt and also bypasses the context token below, so a preset wins over it.
    if (!broker.AccessVerifyPreset.empty()) {
        login.AccessCode = Piece(broker.AccessVerifyPreset, ';', 1);
        login.VerifyCode = Piece(broker.AccessVerifyPreset, ';', 2);
        login.Mode = lmAVCodes;
        broker.setKernelLogIn(false);
    }
    bool usedContextToken = false;
    if (broker.KernelLogIn() && broker.Contextor != nullptr) {
        const std::string token = broker.ContextHandleToken();
        if (!token.empty()) {
            login.HandleToken = token;
            login.Mode = lmAppHandle;
            broker.setKernelLogIn(false);
            usedContextToken = true;
        }
    }

    bool signedOn = false;
    if (!broker.KernelLogIn()) {
        signedOn = SilentSignOn(broker);
        if (!signedOn) {
            // Prepares the fallback: the interactive branch below runs only with KernelLogIn on,
            // and the mode must no longer be lmAppHandle.
            broker.setKernelLogIn(true);
            login.Mode = lmAVCodes;
            if (usedContextToken) {
                // After a failed token sign-on the broker goes on without its context, and the
                // token is not kept for another try.
                broker.Contextor = nullptr;
                login.HandleToken.clear();
            }
        }
    }
    if (!signedOn && broker.KernelLogIn())
        signedOn = InteractiveSignOn(broker);

    if (signedOn) {
        // The silent path has read only the user information, so the broker's settings are read
        // here for it.
        readUserAndBrokerInfo(broker);
        return;
    }
    // The handler runs before the saved state is put back, so it still sees the login as the
    // attempt left it.
    if (login.OnSignOnFailure)
        login.OnSignOnFailure(login);
    raiseSignOnNotCompleted();
}

void InstallSignOnAndTunnel()
{
    SetSignOnProcedure(&SignOnSequence);
    // The factory builds a new SshTunnel on every call, owned by whoever asked for it.
    SetBrokerTunnelFactory([] { return std::make_unique<SshTunnel>(); });
}
