#include "broker/windows/BrokerHelp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QVariant>

#include "common/MessageBox.h"
#include "common/SettingsStore.h"

QString ApplicationHelpFile()
{
    if (auto *app = QCoreApplication::instance())
        return app->property(ApplicationHelpFileProperty).toString();
    return {};
}

void SetApplicationHelpFile(const QString &path)
{
    if (auto *app = QCoreApplication::instance())
        app->setProperty(ApplicationHelpFileProperty, path);
}

QString BrokerHelpFilePath()
{
    const QString folder = SettingsStore(SettingsStore::Root::LocalMachine, QStringLiteral("Software\\Pandrel\\Broker"))
                               .readString(QStringLiteral("BrokerDr"))
                               .trimmed();
    if (folder.isEmpty())
        return QStringLiteral("ferrox.hlp");
    return QDir(QDir::fromNativeSeparators(folder)).filePath(QStringLiteral("ferrox.hlp"));
}

bool ShowBrokerHelp(const QString &caption, const QString &fallbackText)
{
    const QFileInfo file(BrokerHelpFilePath());
    if (file.exists() && QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath())))
        return true;
    TopmostMessageBox(fallbackText, caption, MB_ICONINFORMATION);
    return false;
}

ScopedBrokerHelpFile::ScopedBrokerHelpFile() : m_previous(ApplicationHelpFile())
{
    SetApplicationHelpFile(BrokerHelpFilePath());
}

ScopedBrokerHelpFile::~ScopedBrokerHelpFile()
{
    SetApplicationHelpFile(m_previous);
}
