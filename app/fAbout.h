// The about window.
#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TfrmAboutTandeo;
}

// "About Tandeo": the version values of the program file and its CRC-32, with
// "OK" closing the window. Created each time it is shown.
class TfrmAboutTandeo : public QDialog {
    Q_OBJECT

public:
    // programFile is the file whose version values and CRC are shown.
    explicit TfrmAboutTandeo(QWidget *parent = nullptr,
                             const QString &programFile = QCoreApplication::applicationFilePath());
    ~TfrmAboutTandeo() override;

    TfrmAboutTandeo(const TfrmAboutTandeo &) = delete;
    TfrmAboutTandeo &operator=(const TfrmAboutTandeo &) = delete;

private:
    std::unique_ptr<Ui::TfrmAboutTandeo> m_ui;
};
