#pragma once
// The configured servers: value names "server,port" under the machine's and
// the user's "Software\Pandrel\Broker\Servers" keys, and the dotted address
// shown for a server name.
#include <QString>
#include <QStringList>

inline constexpr char ServersKey[] = "Software\\Pandrel\\Broker\\Servers";
inline constexpr char DefaultServerEntry[] = "BROKERSERVER,9200";

// The machine's entries followed by the user's entries that are not already
// among them (compared without regard to case). When both keys are empty the
// entry "BROKERSERVER,9200" is written to the machine's key (where that can be
// written) and is the list.
QStringList ConfiguredServers();

// Stores entry ("address,port") under the user's key. False when it could not
// be written.
bool AddUserServer(const QString &entry);

// The server and port of an entry: its first and second ","-pieces.
QString ServerOfEntry(const QString &entry);
QString PortOfEntry(const QString &entry);
