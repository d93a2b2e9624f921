// The address of a server name, looked up while the window goes on processing its events.
#include "broker/windows/ServerAddress.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QRegularExpression>

namespace {
bool s_lookupRunning = false;
} // namespace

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
