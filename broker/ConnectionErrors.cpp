#include "broker/ConnectionErrors.h"

#include "broker/SocketErrors.h"

namespace {

// Socket error numbers, host look-ups included.
constexpr int FirstSocketCode = 10000;
constexpr int LastSocketCode = 11999;

std::string serverAndPort(const std::string &server, int port)
{
    return "the server " + server + " at port " + std::to_string(port);
}

} // namespace

bool IsConnectionError(const EBrokerError &error)
{
    return (error.Code >= FirstSocketCode && error.Code <= LastSocketCode) || error.Action == "connection lost";
}

bool IsConnectionGone(const EBrokerError &error)
{
    return (error.Code >= WsaENETDOWN && error.Code <= WsaESHUTDOWN) || error.Action == "connection lost";
}

std::string ServerTriedLine(const EBrokerError &error, TConnectionStage stage, const std::string &server, int port)
{
    const std::string where = serverAndPort(server, port);
    if (stage == TConnectionStage::Connecting)
        return "Tandeo could not connect to " + where + ".";
    if (IsConnectionGone(error))
        return "The connection to " + where + " was lost.";
    if (error.Code == WsaETIMEDOUT || error.Code == WsaEINTR)
        return "No answer came in time from " + where + ".";
    return "The connection to " + where + " failed.";
}

EBrokerError WithServerTried(const EBrokerError &error, TConnectionStage stage, const std::string &server, int port)
{
    const std::string message = error.what();
    if (!IsConnectionError(error) || message.find(serverAndPort(server, port)) != std::string::npos)
        return error;
    return EBrokerError(message + "\r\n" + ServerTriedLine(error, stage, server, port), error.Action, error.Code,
                        error.ErrorName);
}
