#pragma once
// "Connect To": the user picks one of the configured servers, or adds one of
// their own with "Add Server".
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

namespace Ui {
class TrpcConfig;
class TfrmAddServer;
} // namespace Ui
class QComboBox;
class QLabel;
class QPushButton;
class QLineEdit;

class TfrmAddServer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAddServer(QWidget *parent = nullptr);
    ~TfrmAddServer() override;
    QLineEdit *edtAddress() const;
    QLineEdit *edtPortNumber() const;

private:
    std::unique_ptr<Ui::TfrmAddServer> ui;
};

class TrpcConfig : public QDialog {
    Q_OBJECT
public:
    explicit TrpcConfig(const QStringList &entries, QWidget *parent = nullptr);
    ~TrpcConfig() override;

    // What the window hands back after OK.
    QString server() const { return m_server; }
    QString port() const { return m_port; }
    // 1 after OK, 2 after Cancel.
    int pickerResult() const { return m_result; }

    void cboServerPick(int index);
    void btnOKClick();
    void btnCancelClick();
    void btnNewClick();
    void btnHelpClick();
    void done(int r) override;

    QComboBox *cboServer() const;
    QLabel *pnlAddress() const;
    QLabel *pnlPort() const;
    QPushButton *btnOK() const;
    QPushButton *btnNew() const;

private:
    std::unique_ptr<Ui::TrpcConfig> ui;
    QString m_server;
    QString m_port;
    int m_result = 2;
};

// Lets the user pick a server: 1 with server and port set when one was chosen
// (or the only one configured was taken without showing the window), 2 when
// the user cancelled.
int ServerPicker(QString &server, QString &port);
