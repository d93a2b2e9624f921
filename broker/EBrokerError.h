#pragma once
// The exception of the server connection: the failed step (or the server's
// error text), a numeric code and the code's short name.
#include <stdexcept>
#include <string>

class EBrokerError : public std::runtime_error {
public:
    // The usual form: the step that failed and its code. ErrorName comes from
    // BrokerErrorName(code) and the message is the standard one
    // (StandardMessage(action, ErrorName)).
    EBrokerError(const std::string &action, int code);

    // Every field given; the message is the standard one.
    EBrokerError(const std::string &action, int code, const std::string &errorName);

    // A message of its own (a server's security text, a broker refusal) with
    // the fields given alongside it.
    EBrokerError(const std::string &message, const std::string &action, int code,
                 const std::string &errorName);

    // "Error encountered." CR LF "Function was: " action CR LF "Error was: " errorName
    static std::string StandardMessage(const std::string &action, const std::string &errorName);

    // The message as the user sees it (same bytes as what()).
    std::string Message() const { return what(); }

    std::string Action;
    int Code = 0;
    std::string ErrorName;
};

// Short name of an error code: the Windows Sockets names of the socket error
// numbers (10004 "WSAEINTR", 10060 "WSAETIMEDOUT", ...), the broker's own
// codes (20001 "Insufficient Heap", 20002 "M Error - Use ^QOVR", ...), and for
// any other code (0 included) its decimal text.
std::string BrokerErrorName(int code);
