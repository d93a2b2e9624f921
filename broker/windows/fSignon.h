#pragma once
// "PANDREL Sign-on": the window in which the user types the access and
// verify codes, under the server's introductory text and its identification.
#include <QAction>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "broker/SignonCall.h"
#include "broker/windows/SignonValues.h"

namespace Ui {
class TfrmSignon;
}
class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QToolButton;
class TZPQRichEdit;

inline constexpr char SignonCaption[] = "PANDREL Sign-on";
inline constexpr char UserCancelledText[] = "User Cancelled Login Process";

// The size of the introductory font when the window opens maximised, or 0 when
// it opens normally: maximised when the appearance scheme's name contains
// "LARGE" (any case) or the screen is narrower than 800 pixels.
int SignonMaximisedFontSize(const QString &appearanceScheme, int screenWidth);

class TfrmSignon : public QDialog {
    Q_OBJECT
public:
    // call makes the window's remote procedure calls.
    explicit TfrmSignon(SignonCall call, QWidget *parent = nullptr);
    ~TfrmSignon() override;

    // The verify code change that OK runs with the typed verify code as the
    // current code; true when the server changed it.
    std::function<bool(const QString &currentCode)> ChangeVerifyCode;
    // Shown by the about entry.
    QString LibraryVersion;

    // Lines 0 to 3 of the sign-on setup answer.
    void setServerInfo(const std::vector<std::string> &setupLines);

    // After the window closed: whether the user is signed on, the user number
    // the server gave, and why the sign-on did not complete.
    bool signedOn() const { return m_signedOn; }
    std::string duz() const { return m_duz; }
    QString failureText() const { return m_failureText; }
    bool runsInSharedBrokerManager() const { return m_inSharedManager; }
    bool introLoaded() const { return m_introLoaded; }

    void btnOkClick();
    void reject() override; // Cancel, Escape and closing the window
    void done(int result) override;

    void mnuPropertiesClick();
    void mnuAboutClick();
    // Applies the current appearance values to the introductory text.
    void applyIntroAppearance();
    // Back to the designed (or stored) position and size.
    void placeWindow();

    TZPQRichEdit *introText() const;
    QLabel *lblServer() const;
    QLabel *lblVolume() const;
    QLabel *lblUCI() const;
    QLabel *lblPort() const;
    QLineEdit *accessCode() const;
    QLineEdit *verifyCode() const;
    QPushButton *btnOk() const;
    QPushButton *btnCancel() const;
    QCheckBox *cbxChangeVerifyCode() const;
    QToolButton *btnWindowMenu() const;
    QAction *actProperties() const { return m_actProperties; }
    QAction *actAbout() const { return m_actAbout; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadIntroText();
    void clearCodes();

    std::unique_ptr<Ui::TfrmSignon> ui;
    SignonCall m_call;
    QAction *m_actProperties = nullptr;
    QAction *m_actAbout = nullptr;
    bool m_signedOn = false;
    bool m_introLoaded = false;
    bool m_inSharedManager = false;
    bool m_maximised = false;
    std::string m_duz;
    QString m_failureText;
    QString m_savedHelpFile;
    bool m_helpFileSwitched = false;
};
