// The splash window shown while the program starts.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class TfrmSplashTandeo;
}

// A borderless window of 386 x 412 pixels without system buttons: the
// picture, "Tandeo Flow Sheet" (lblTitle), "version " and the program file's
// FileVersion (lblVersion), and a read-only accessibility statement. It
// centres itself on its owner (the screen when it has none) and puts the
// focus on the title when shown.
class TfrmSplashTandeo : public QWidget {
    Q_OBJECT

public:
    // programFile is the file whose version values are shown.
    explicit TfrmSplashTandeo(QWidget *parent = nullptr,
                              const QString &programFile = QCoreApplication::applicationFilePath());
    ~TfrmSplashTandeo() override;

    TfrmSplashTandeo(const TfrmSplashTandeo &) = delete;
    TfrmSplashTandeo &operator=(const TfrmSplashTandeo &) = delete;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TfrmSplashTandeo> m_ui;
};
