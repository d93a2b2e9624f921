#pragma once
// "Sign-on Properties": where the sign-on window opens, its size and the
// colours and font of its introductory text; and the small question window
// "Configuration Selection Question" it asks through.
#include <QDialog>
#include <QFont>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class TfrmSignonConfig;
class TfrmSignonDialog;
} // namespace Ui
class QButtonGroup;
class TfrmSignon;

// Asks question with the buttons "OK" and "NO"; true for OK.
class TfrmSignonDialog : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSignonDialog(const QString &question, QWidget *parent = nullptr);
    ~TfrmSignonDialog() override;
    QString question() const;

private:
    std::unique_ptr<Ui::TfrmSignonDialog> ui;
};
bool AskSignonQuestion(const QString &question, QWidget *parent);

class TfrmSignonConfig : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSignonConfig(TfrmSignon &signon);
    ~TfrmSignonConfig() override;

    void rbBackSelectNewClick();
    void rbBackCurrentClick();
    void btnChangeFontClick();
    void btnDefaultsClick();
    void btnOKClick();
    void btnHelpClick();

    // The values OK would apply.
    int pendingBackColor() const { return m_back; }
    int pendingTextColor() const { return m_textColor; }
    QString pendingFontText() const { return m_fontText; }
    QString pendingStyleText() const { return m_styleText; }

private:
    void presetFromCurrent();

    std::unique_ptr<Ui::TfrmSignonConfig> ui;
    TfrmSignon &m_signon;
    QButtonGroup *m_position = nullptr;
    QButtonGroup *m_size = nullptr;
    int m_back = 0;
    int m_textColor = 0;
    QString m_fontText;
    QString m_styleText;
    QFont m_font;
};

// Shows the properties dialog for a sign-on window; true when the user
// pressed OK.
class TSignonConfiguration {
public:
    bool ShowModal(TfrmSignon &signon);
};
