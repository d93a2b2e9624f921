#include "broker/ServerList.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>

#include "common/SettingsStore.h"
#include "common/WQFn.h"

namespace {
SettingsStore serversStore(SettingsStore::Root root) { return SettingsStore(root, QString::fromLatin1(ServersKey)); }

bool s_lookupRunning = false;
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

QString ServerOfEntry(const QString &entry) { return Piece(entry, QChar(','), 1); }
QString PortOfEntry(const QString &entry) { return Piece(entry, QChar(','), 2); }

QString ServerAddress(const QString &server)
{
    if (server.isEmpty())
        return QStringLiteral("No Name to Resolve!");
    static const QRegularExpression dotted(QStringLiteral("^[0-9.]+$"));
    if (dotted.match(server).hasMatch())
        return server;
    if (s_lookupRunning)
        return QStringLiteral("Call in Progress");
    s_lookupRunning = true;
    QEventLoop loop;
    QString result;
    bool done = false;
    QHostInfo::lookupHost(server, &loop, [&](const QHostInfo &info) {
        if (info.error() == QHostInfo::HostNotFound) {
            result = QStringLiteral("Unknown!");
        } else if (info.error() != QHostInfo::NoError || info.addresses().isEmpty()) {
            result = QStringLiteral("Error in GetHostByName");
        } else {
            QHostAddress chosen = info.addresses().first();
            for (const QHostAddress &a : info.addresses())
                if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                    chosen = a;
                    break;
                }
            result = chosen.toString();
        }
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
    s_lookupRunning = false;
    return result;
}
