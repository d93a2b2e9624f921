// The settings store over QSettings: both roots, names without regard to
// case, listing, deleting, and a root that cannot be written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <unistd.h>

#include "common/SettingsStore.h"

namespace {

using Root = SettingsStore::Root;

// Points both roots at folders of a fresh temporary directory and puts the
// test main's folders back afterwards.
class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_savedUser = basePath(QSettings::UserScope);
        m_savedSystem = basePath(QSettings::SystemScope);
        setSystemPath(m_dir.filePath(QStringLiteral("system")));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("user")));
    }

    void TearDown() override
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_savedUser);
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, m_savedSystem);
    }

    static QString basePath(QSettings::Scope scope)
    {
        const QSettings probe(QSettings::IniFormat, scope, QStringLiteral("o"), QStringLiteral("a"));
        QString path = probe.fileName();
        path.chop(QStringLiteral("/o/a.ini").size());
        return path;
    }

    static void setSystemPath(const QString &path)
    {
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, path);
    }

    QTemporaryDir m_dir;
    QString m_savedUser;
    QString m_savedSystem;
};

TEST_F(SettingsStoreTest, WritesAndReadsValuesOfBothRootsSeparately)
{
    SettingsStore machine(Root::LocalMachine, QStringLiteral("Software\\Pandrel\\Broker"));
    SettingsStore user(Root::CurrentUser, QStringLiteral("Software\\Pandrel\\Broker"));
    ASSERT_TRUE(machine.isWritable());
    EXPECT_TRUE(machine.writeString(QStringLiteral("Server"), QStringLiteral("BROKERSERVER")));
    EXPECT_TRUE(machine.writeInteger(QStringLiteral("ListenerPort"), 9200));
    EXPECT_TRUE(user.writeString(QStringLiteral("Server"), QStringLiteral("mine")));

    const SettingsStore again(Root::LocalMachine, QStringLiteral("Software\\Pandrel\\Broker"));
    EXPECT_EQ(again.readString(QStringLiteral("Server")), QStringLiteral("BROKERSERVER"));
    EXPECT_EQ(again.readInteger(QStringLiteral("ListenerPort")), 9200);
    EXPECT_EQ(again.readString(QStringLiteral("ListenerPort")), QStringLiteral("9200"));
    EXPECT_EQ(user.readString(QStringLiteral("Server")), QStringLiteral("mine"));
    // The user's root does not fall back to the machine's.
    EXPECT_FALSE(user.valueExists(QStringLiteral("ListenerPort")));
    EXPECT_EQ(user.readInteger(QStringLiteral("ListenerPort"), -1), -1);
}

TEST_F(SettingsStoreTest, MatchesKeyAndValueNamesWithoutRegardToCase)
{
    SettingsStore store(Root::LocalMachine, QStringLiteral("Software\\Pandrel\\Broker"));
    ASSERT_TRUE(store.writeString(QStringLiteral("BrokerDr"), QStringLiteral("/opt/ferrox")));
    const SettingsStore other(Root::LocalMachine, QStringLiteral("SOFTWARE\\pandrel\\broker"));
    EXPECT_EQ(other.readString(QStringLiteral("brokerdr")), QStringLiteral("/opt/ferrox"));
    // Writing under another case replaces the value, keeping its stored name.
    SettingsStore writer(Root::LocalMachine, QStringLiteral("software\\PANDREL\\Broker"));
    ASSERT_TRUE(writer.writeString(QStringLiteral("BROKERDR"), QStringLiteral("/srv")));
    EXPECT_EQ(store.valueNames(), QStringList{QStringLiteral("BrokerDr")});
    EXPECT_EQ(store.readString(QStringLiteral("BrokerDr")), QStringLiteral("/srv"));
}

TEST_F(SettingsStoreTest, KeepsTextsAndNamesExactly)
{
    SettingsStore store(Root::CurrentUser, QStringLiteral("Software\\Pandrel\\Signon"));
    const QStringList texts{QString(),
                            QStringLiteral("a,b"),
                            QStringLiteral("  padded  "),
                            QStringLiteral("caf\u00e9 \"quoted\" = ; #"),
                            QStringLiteral("@Variant(x)"),
                            QStringLiteral("back\\slash/and%25")};
    for (int i = 0; i < texts.size(); ++i)
        ASSERT_TRUE(store.writeString(QStringLiteral("Text%1").arg(i), texts[i]));
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(store.readString(QStringLiteral("Text%1").arg(i), QStringLiteral("missing")), texts[i]);

    const QStringList names{QStringLiteral("BROKERSERVER,9200"), QStringLiteral("10.0.0.5,9300"),
                            QStringLiteral("odd\\name/with%41@"), QString()};
    SettingsStore servers(Root::CurrentUser, QStringLiteral("Software\\Pandrel\\Broker\\Servers"));
    for (const QString &name : names)
        ASSERT_TRUE(servers.writeString(name, QString()));
    QStringList listed = servers.valueNames();
    listed.sort();
    QStringList expected = names;
    expected.sort();
    EXPECT_EQ(listed, expected);
    for (const QString &name : names)
        EXPECT_TRUE(servers.valueExists(name)) << name.toStdString();
}

TEST_F(SettingsStoreTest, ListsSubkeysAndTellsWhetherAKeyExists)
{
    SettingsStore broker(Root::LocalMachine, QStringLiteral("Software\\Pandrel\\Broker"));
    EXPECT_FALSE(broker.keyExists());
    EXPECT_TRUE(broker.subKeys().isEmpty());
    ASSERT_TRUE(broker.subKey(QStringLiteral("Servers")).writeString(QStringLiteral("s,1"), QString()));
    ASSERT_TRUE(broker.writeString(QStringLiteral("Server"), QStringLiteral("x")));
    EXPECT_TRUE(broker.keyExists());
    EXPECT_EQ(broker.subKeys(), QStringList{QStringLiteral("Servers")});
    EXPECT_EQ(broker.valueNames(), QStringList{QStringLiteral("Server")});
    EXPECT_EQ(SettingsStore(Root::LocalMachine, QStringLiteral("Software\\Pandrel")).subKeys(),
              QStringList{QStringLiteral("Broker")});
    EXPECT_FALSE(SettingsStore(Root::CurrentUser, QStringLiteral("Software\\Pandrel\\Broker")).keyExists());
}

TEST_F(SettingsStoreTest, DeletesValuesAndReadsBadIntegersAsTheDefault)
{
    SettingsStore store(Root::LocalMachine, QStringLiteral("Software\\Pandrel\\Broker"));
    ASSERT_TRUE(store.writeString(QStringLiteral("ClearParameters"), QStringLiteral("yes")));
    EXPECT_EQ(store.readInteger(QStringLiteral("ClearParameters"), 1), 1);
    ASSERT_TRUE(store.writeString(QStringLiteral("ClearResults"), QStringLiteral(" 0 ")));
    EXPECT_EQ(store.readInteger(QStringLiteral("ClearResults"), 1), 0);
    EXPECT_TRUE(store.deleteValue(QStringLiteral("clearparameters")));
    EXPECT_FALSE(store.valueExists(QStringLiteral("ClearParameters")));
    EXPECT_FALSE(store.deleteValue(QStringLiteral("ClearParameters")));
    EXPECT_EQ(store.readString(QStringLiteral("ClearParameters"), QStringLiteral("1")), QStringLiteral("1"));
}

TEST_F(SettingsStoreTest, IgnoresWritesToARootThatCannotBeWritten)
{
    // The machine's folder cannot be created: a file stands where its parent
    // folder would be (this holds even for a superuser).
    const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    setSystemPath(blocker + QStringLiteral("/system"));

    SettingsStore machine(Root::LocalMachine, QStringLiteral("Software\\Pandrel\\Broker\\Servers"));
    EXPECT_FALSE(machine.isWritable());
    EXPECT_FALSE(machine.writeString(QStringLiteral("BROKERSERVER,9200"), QString()));
    EXPECT_FALSE(machine.writeInteger(QStringLiteral("Port"), 1));
    // Nothing lingers unsaved for a later reader.
    const SettingsStore reader(Root::LocalMachine, QStringLiteral("Software\\Pandrel\\Broker\\Servers"));
    EXPECT_FALSE(reader.valueExists(QStringLiteral("BROKERSERVER,9200")));
    EXPECT_TRUE(reader.valueNames().isEmpty());
    EXPECT_EQ(reader.readInteger(QStringLiteral("Port"), 7), 7);
    // The user's root is unaffected.
    EXPECT_TRUE(SettingsStore(Root::CurrentUser, QStringLiteral("Software\\Pandrel\\Broker\\Servers"))
                    .writeString(QStringLiteral("mine,9200"), QString()));
}

TEST_F(SettingsStoreTest, AReadOnlyRootStillReads)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "a superuser can write read-only files";
    SettingsStore machine(Root::LocalMachine, QStringLiteral("Software\\Pandrel\\Broker"));
    ASSERT_TRUE(machine.writeString(QStringLiteral("Server"), QStringLiteral("BROKERSERVER")));
    const QString folder = m_dir.filePath(QStringLiteral("system/Pandrel"));
    const QString ini = folder + QStringLiteral("/Tandeo.ini");
    ASSERT_TRUE(QFile::exists(ini));
    QFile::setPermissions(ini, QFileDevice::ReadOwner);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

    EXPECT_FALSE(machine.writeString(QStringLiteral("Server"), QStringLiteral("changed")));
    EXPECT_FALSE(machine.deleteValue(QStringLiteral("Server")));
    EXPECT_EQ(SettingsStore(Root::LocalMachine, QStringLiteral("Software\\Pandrel\\Broker"))
                  .readString(QStringLiteral("Server")),
              QStringLiteral("BROKERSERVER"));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace
