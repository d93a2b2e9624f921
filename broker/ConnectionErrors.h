#pragma once
// Connection errors in words a clinic reads: the broker keeps each error's
// own message and adds one line that names the server and port it tried, and
// says whether the server could not be reached, was lost or did not answer.
#include <string>

#include "broker/EBrokerError.h"

// True for a failure of the connection itself (a socket step, a connection
// the server closed), false for what the server answered (its errors, a
// refused sign-on or context).
bool IsConnectionError(const EBrokerError &error);

// True for a failure after which the connection is gone (codes 10050 to
// 10058, or "connection lost"): the broker disconnects, and the next call
// connects and signs on again.
bool IsConnectionGone(const EBrokerError &error);

// When the error happened.
enum class TConnectionStage { Connecting, Calling };

// The added line, e.g. "The connection to the server example.org at port
// 9200 was lost."
std::string ServerTriedLine(const EBrokerError &error, TConnectionStage stage, const std::string &server, int port);

// A connection error with that line after its message (CR LF between), the
// other fields unchanged; any other error, or one that already names this
// server and port, as it is.
EBrokerError WithServerTried(const EBrokerError &error, TConnectionStage stage, const std::string &server, int port);
