#pragma once
// The address the server list window shows for a server name.
#include <QString>

// The dotted address of a server: a name of digits and "." only comes back
// unchanged; any other name is looked up while the window goes on processing
// its events, and the first (IPv4 when there is one) address is returned.
// "Unknown!" for a name the lookup does not know, "Error in GetHostByName"
// when the lookup itself failed, "No Name to Resolve!" for an empty name and
// "Call in Progress" while another lookup is still running.
QString ServerAddress(const QString &server);
