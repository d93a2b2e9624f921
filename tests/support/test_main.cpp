// Test entry: one QApplication for every test, offscreen unless a platform is
// chosen, with settings and runtime folders private to this run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdlib>

#include "common/widgets/MessageBoxWindow.h"
#include "support/test_env.h"
#ifdef TANDEO_TEST_BROKER_WINDOWS
#include "broker/windows/BrokerWindows.h"
#endif

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir runtimeDir;
    QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());

    // Never touch a real user's or the machine's settings.
    QTemporaryDir settingsDir;
    for (auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, settingsDir.path() + "/user");
        QSettings::setPath(format, QSettings::SystemScope, settingsDir.path() + "/system");
    }
    qputenv("XDG_CONFIG_HOME", (settingsDir.path() + "/user").toLocal8Bit());
    qputenv("XDG_CONFIG_DIRS", (settingsDir.path() + "/system").toLocal8Bit());

    QApplication app(argc, argv);
    QApplication::setOrganizationName("Pandrel");
    QApplication::setApplicationName("TandeoTests");

    // The real windows behind the logic's interfaces, as the program has them.
#ifdef TANDEO_TEST_BROKER_WINDOWS
    InstallBrokerWindows();
#else
    InstallMessageBoxWindow();
#endif

    ::testing::InitGoogleTest(&argc, argv);
    TestEnv::installGlobalHooks();
    return RUN_ALL_TESTS();
}
