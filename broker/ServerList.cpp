/*
 * Keeps the configured broker servers as value names under one settings key, present in both the
 * machine's and the user's root. The name itself is the record, so reading lists names and never
 * values, and the server and port are cut from it at the commas.
 */
#include "broker/ServerList.h"

#include "common/SettingsStore.h"
#include "common/WQFn.h"

namespace {
SettingsStore serversStore(SettingsStore::Root root)
{
    return SettingsStore(root, QString::fromLatin1(ServersKey));
}
} // namespace

QStringList ConfiguredServers()
{
    SettingsStore machine = serversStore(SettingsStore::Root::LocalMachine);
    const SettingsStore user = serversStore(SettingsStore::Root::CurrentUser);
    QStringList list;
    for (const QString &name : machine.valueNames())
        if (!name.trimmed().isEmpty() && !list.contains(name, Qt::CaseInsensitive))
            list << name;
    for (const QString &name : user.valueNames())
        if (!name.trimmed().isEmpty() && !list.contains(name, Qt::CaseInsensitive))
            list << name;
    if (list.isEmpty()) {
        // The result of the write is ignored: the default entry is returned even when the
        // machine's key refuses it.
        machine.writeString(QString::fromLatin1(DefaultServerEntry), QString());
        list << QString::fromLatin1(DefaultServerEntry);
    }
    return list;
}

bool AddUserServer(const QString &entry)
{
    SettingsStore user = serversStore(SettingsStore::Root::CurrentUser);
    return user.writeString(entry, QString());
}

QString ServerOfEntry(const QString &entry)
{
    return Piece(entry, QChar(','), 1);
}
QString PortOfEntry(const QString &entry)
{
    return Piece(entry, QChar(','), 2);
}
