// The configured servers, the "Connect To" picker with "Add Server", and the
// address shown for a server.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "broker/ServerList.h"
#include "broker/windows/ServerAddress.h"
#include "broker/windows/fServerList.h"
#include "common/SettingsStore.h"
#include "support/ModalDriver.h"

namespace {

SettingsStore servers(SettingsStore::Root root)
{
    return SettingsStore(root, QString::fromLatin1(ServersKey));
}

void clearServers()
{
    for (auto root : {SettingsStore::Root::LocalMachine, SettingsStore::Root::CurrentUser}) {
        SettingsStore key = servers(root);
        for (const QString &name : key.valueNames())
            key.deleteValue(name);
    }
}

class ServerListTest : public ::testing::Test {
protected:
    void SetUp() override { clearServers(); }
    void TearDown() override { clearServers(); }
};

} // namespace

TEST_F(ServerListTest, NoServersGivesTheDefaultWithoutTheWindow)
{
    ModalDriver modals; // any window shown would fail the test
    QString server, port;
    EXPECT_EQ(ServerPicker(server, port), 1);
    EXPECT_EQ(server, "BROKERSERVER");
    EXPECT_EQ(port, "9200");
    EXPECT_EQ(servers(SettingsStore::Root::LocalMachine).valueNames(), QStringList{"BROKERSERVER,9200"});
}

TEST_F(ServerListTest, MachineEntriesComeFirstAndUserDuplicatesAreListedOnce)
{
    SettingsStore machine = servers(SettingsStore::Root::LocalMachine);
    SettingsStore user = servers(SettingsStore::Root::CurrentUser);
    machine.writeString("alpha,9200", "");
    machine.writeString("Beta,9300", "");
    user.writeString("beta,9300", "");
    user.writeString("gamma,9400", "");
    QStringList list = ConfiguredServers();
    list.sort(Qt::CaseInsensitive); // the store does not keep the order of names
    EXPECT_EQ(list, QStringList({"alpha,9200", "Beta,9300", "gamma,9400"}));
    EXPECT_EQ(ConfiguredServers().last(), "gamma,9400");
}

TEST_F(ServerListTest, OneServerIsTakenWithoutTheWindow)
{
    servers(SettingsStore::Root::CurrentUser).writeString("10.1.1.1,9301", "");
    ModalDriver modals;
    QString server, port;
    EXPECT_EQ(ServerPicker(server, port), 1);
    EXPECT_EQ(server, "10.1.1.1");
    EXPECT_EQ(port, "9301");
}

TEST_F(ServerListTest, NewEntryIsStoredForTheUserSelectedAndHandedBack)
{
    servers(SettingsStore::Root::LocalMachine).writeString("127.0.0.1,9200", "");
    servers(SettingsStore::Root::LocalMachine).writeString("127.0.0.2,9201", "");
    ModalDriver modals;
    modals.on<TrpcConfig>([](TrpcConfig &w) {
        EXPECT_EQ(w.windowTitle(), "Connect To");
        EXPECT_EQ(w.cboServer()->count(), 2);
        EXPECT_EQ(w.cboServer()->maxVisibleItems(), 6);
        EXPECT_EQ(w.cboServer()->toolTip(), "Choose a Server Name");
        EXPECT_EQ(w.pnlAddress()->text(), ServerOfEntry(w.cboServer()->itemText(0)));
        EXPECT_EQ(w.pnlPort()->text(), PortOfEntry(w.cboServer()->itemText(0)));
        w.btnNew()->click();
    });
    modals.on<TfrmAddServer>([](TfrmAddServer &a) {
        EXPECT_EQ(a.windowTitle(), "Add Server");
        EXPECT_EQ(a.edtAddress()->toolTip(), "Enter Server Address, either as Server Name or IP Address");
        EXPECT_EQ(a.edtPortNumber()->toolTip(), "Enter the Port Number to use for this server");
        QTest::keyClicks(a.edtAddress(), "10.0.0.5");
        QTest::keyClicks(a.edtPortNumber(), "9300");
        a.accept();
    });
    modals.on<TrpcConfig>([](TrpcConfig &w) {
        EXPECT_EQ(w.cboServer()->count(), 3);
        EXPECT_EQ(w.cboServer()->currentText(), "10.0.0.5,9300");
        EXPECT_EQ(w.pnlAddress()->text(), "10.0.0.5");
        EXPECT_EQ(w.pnlPort()->text(), "9300");
        EXPECT_TRUE(w.btnOK()->isEnabled());
        w.btnOK()->click();
    });
    QString server, port;
    EXPECT_EQ(ServerPicker(server, port), 1);
    EXPECT_EQ(server, "10.0.0.5");
    EXPECT_EQ(port, "9300");
    EXPECT_EQ(servers(SettingsStore::Root::CurrentUser).valueNames(), QStringList{"10.0.0.5,9300"});
    EXPECT_TRUE(ConfiguredServers().contains("10.0.0.5,9300"));
}

TEST_F(ServerListTest, PickingAnEntryShowsItsPortAndAddressAndCancelReturnsTwo)
{
    servers(SettingsStore::Root::LocalMachine).writeString("localhost,9200", "");
    servers(SettingsStore::Root::LocalMachine).writeString("10.9.8.7,9444", "");
    ModalDriver modals;
    modals.on<TrpcConfig>([](TrpcConfig &w) {
        const int index = w.cboServer()->findText("10.9.8.7,9444");
        ASSERT_GE(index, 0);
        w.cboServer()->setCurrentIndex(index);
        w.cboServerPick(index);
        EXPECT_EQ(w.pnlPort()->text(), "9444");
        EXPECT_EQ(w.pnlAddress()->text(), "10.9.8.7");
        ChildNamed<QPushButton>(w, "btnCancel")->click();
        // Closing empties the list and the port.
        EXPECT_EQ(w.cboServer()->count(), 0);
        EXPECT_TRUE(w.pnlPort()->text().isEmpty());
    });
    QString server = "unchanged", port = "unchanged";
    EXPECT_EQ(ServerPicker(server, port), 2);
    EXPECT_EQ(server, "unchanged");
}

TEST(ServerAddressTest, DottedNamesEmptyNamesAndLookups)
{
    EXPECT_EQ(ServerAddress(""), "No Name to Resolve!");
    EXPECT_EQ(ServerAddress("10.0.0.5"), "10.0.0.5");
    EXPECT_EQ(ServerAddress("192.168.1"), "192.168.1"); // digits and dots pass as they are
    EXPECT_EQ(ServerAddress("localhost"), "127.0.0.1");
}
