/*
 * Finds the server and port to connect to. ServerPicker takes a sole configured entry at once;
 * otherwise it runs TrpcConfig, which reports through m_result, m_server and m_port. An entry is
 * one text with the server and port joined by a comma, taken apart by ServerOfEntry and
 * PortOfEntry, and TfrmAddServer supplies the parts of a new one. The choice must be stored before
 * the window is accepted, because done empties the widgets.
 */
#include "broker/windows/fServerList.h"

#include <QPointer>

#include "broker/ServerList.h"
#include "broker/windows/BrokerHelp.h"
#include "broker/windows/ServerAddress.h"
#include "ui_fAddServer.h"
#include "ui_fServerList.h"

TfrmAddServer::TfrmAddServer(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmAddServer>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(ui->btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ui->edtAddress->setFocus();
}

TfrmAddServer::~TfrmAddServer() = default;
QLineEdit *TfrmAddServer::edtAddress() const
{
    return ui->edtAddress;
}
QLineEdit *TfrmAddServer::edtPortNumber() const
{
    return ui->edtPortNumber;
}

TrpcConfig::TrpcConfig(const QStringList &entries, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TrpcConfig>())
{
    ui->setupUi(this);
    // Stays on top and has no title-bar buttons: the window is left with a
    // choice, not closed.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    ui->cboServer->addItems(entries);
    connect(ui->cboServer, &QComboBox::activated, this, &TrpcConfig::cboServerPick);
    connect(ui->btnOK, &QPushButton::clicked, this, &TrpcConfig::btnOKClick);
    connect(ui->btnCancel, &QPushButton::clicked, this, &TrpcConfig::btnCancelClick);
    connect(ui->btnNew, &QPushButton::clicked, this, &TrpcConfig::btnNewClick);
    connect(ui->btnHelp, &QPushButton::clicked, this, &TrpcConfig::btnHelpClick);
    // The first entry is shown directly: setCurrentIndex does not emit activated, so cboServerPick
    // does not run. m_server and m_port stay empty until the user picks an entry or presses OK.
    if (!entries.isEmpty()) {
        ui->cboServer->setCurrentIndex(0);
        ui->pnlPort->setText(PortOfEntry(entries.first()));
        ui->pnlAddress->setText(ServerAddress(ServerOfEntry(entries.first())));
    }
    // With no entries there is nothing to confirm; cboServerPick enables the button once an entry
    // is picked or added.
    ui->btnOK->setEnabled(!entries.isEmpty());
}

TrpcConfig::~TrpcConfig() = default;

QComboBox *TrpcConfig::cboServer() const
{
    return ui->cboServer;
}
QLabel *TrpcConfig::pnlAddress() const
{
    return ui->pnlAddress;
}
QLabel *TrpcConfig::pnlPort() const
{
    return ui->pnlPort;
}
QPushButton *TrpcConfig::btnOK() const
{
    return ui->btnOK;
}
QPushButton *TrpcConfig::btnNew() const
{
    return ui->btnNew;
}

void TrpcConfig::cboServerPick(int index)
{
    if (index < 0)
        return;
    const QString entry = ui->cboServer->itemText(index);
    m_server = ServerOfEntry(entry);
    m_port = PortOfEntry(entry);
    ui->pnlPort->setText(m_port);
    ui->btnOK->setEnabled(true);
    // The lookup lets events run: the window may be closed before it ends.
    QPointer<TrpcConfig> self(this);
    const QString address = ServerAddress(m_server);
    if (self)
        ui->pnlAddress->setText(address);
}

void TrpcConfig::btnOKClick()
{
    m_result = 1;
    // Read from the widgets, not the members, since a first entry left as it was has not gone
    // through cboServerPick. This has to come before accept, which leads to done and clears both
    // widgets.
    m_server = ServerOfEntry(ui->cboServer->currentText());
    m_port = ui->pnlPort->text();
    accept();
}

void TrpcConfig::btnCancelClick()
{
    // m_result also starts at 2, so a window that ends without OK counts as cancelled.
    m_result = 2;
    reject();
}

void TrpcConfig::btnNewClick()
{
    TfrmAddServer add(this);
    if (add.exec() != QDialog::Accepted)
        return;
    // The address "alpha" with port "9200" becomes "alpha,9200", the form the entry functions take
    // apart.
    const QString entry = add.edtAddress()->text() + QChar(',') + add.edtPortNumber()->text();
    AddUserServer(entry);
    // This match ignores case, so an entry that differs only in capitals is selected again and not
    // listed twice.
    int index = ui->cboServer->findText(entry, Qt::MatchFixedString);
    if (index < 0) {
        ui->cboServer->addItem(entry);
        index = ui->cboServer->count() - 1;
    }
    ui->cboServer->setCurrentIndex(index);
    // Called by hand because setting the index from code does not emit activated; it fills the
    // panels and enables OK.
    cboServerPick(index);
}

void TrpcConfig::btnHelpClick()
{
    ShowBrokerHelp(windowTitle(), QStringLiteral("Choose the server to connect to and click OK. \"New\" adds a "
                                                 "server (its name or IP address and its port number) to your "
                                                 "own list."));
}

void TrpcConfig::done(int r)
{
    ui->cboServer->clear();
    ui->pnlPort->clear();
    QDialog::done(r);
}

int ServerPicker(QString &server, QString &port)
{
    const ScopedBrokerHelpFile help;
    const QStringList entries = ConfiguredServers();
    // Only a count of exactly one skips the window. With none, it opens with OK disabled until the
    // user adds a server.
    if (entries.size() == 1) {
        server = ServerOfEntry(entries.first());
        port = PortOfEntry(entries.first());
        return 1;
    }
    TrpcConfig window(entries);
    window.exec();
    // After a cancel the caller's server and port are left untouched.
    if (window.pickerResult() == 1) {
        server = window.server();
        port = window.port();
    }
    return window.pickerResult();
}
