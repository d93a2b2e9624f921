#pragma once
// The sign-on of a new connection, run by the broker's connect: the silent
// paths (preset codes, a handle token from the clinical context), the
// interactive sign-on window, the division choice, and the user and broker
// information reads. The broker's call state (parameters, procedure, version,
// results, their clear flags, KernelLogIn and the login's codes and mode) is
// put back afterwards, whatever happened.
#include <string>
#include <vector>

#include <QString>

#include "broker/SignonCall.h"

class TRelvane;

// The sign-on of the broker's connect. Returns normally when the user is
// signed on; otherwise LogIn.FailureText says why, OnSignOnFailure is called
// when assigned, and EBrokerError code 20004 is raised.
void SignOnSequence(TRelvane &broker);

// The silent and interactive sign-ons on their own: true when signed on.
bool SilentSignOn(TRelvane &broker);
bool InteractiveSignOn(TRelvane &broker);

// Sends the division of a choice ("(number) name") with "ZES DIVISION SET";
// when the server answers "1" the user information's division becomes that
// number, otherwise the failure text is "Invalid Division". True when the
// server accepted.
bool SetDivisionOfChoice(TRelvane &broker, const QString &choice);

// Calls through the connecting broker: RemoteProcedure := procedure, the
// literals as Param, result split into lines.
SignonCall CallThroughBroker(TRelvane &broker);

// The user's operating-system security identifier as text: "S-1-22-1-<uid>".
std::string CurrentUserSid();

// The parameter of the interactive sign-on setup call: "-35^" + enciphered
// setupText when there is one, else the enciphered security identifier.
std::string SignonSetupParameter(const std::string &setupText);

// Plugs the sign-on and the SSH tunnel into every broker's connect (done by
// the call helpers before their broker is created; harmless to repeat).
void InstallSignOnAndTunnel();
