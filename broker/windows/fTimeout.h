#pragma once
// "Tandeo Timeout": the countdown shown when the program has been idle for a
// whole period. It closes by itself when the count reaches 0 unless the user
// presses "Don't Close Tandeo" (or Escape).
#include <QDialog>
#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class TfrmTimeout;
}
class QKeyEvent;
class QLabel;
class QPushButton;
class QShowEvent;
class QTimer;

// Plays the system's information sound; tests replace it to count the
// sounds. Returns the player it replaces (empty: the default one).
using CountdownSound = std::function<void()>;
CountdownSound SetCountdownSound(CountdownSound sound);

class TfrmTimeout : public QDialog {
    Q_OBJECT
public:
    // Restores a minimised program, brings it to the front, plays the
    // information sound and starts the count at 20.
    explicit TfrmTimeout(QWidget *owner = nullptr);
    ~TfrmTimeout() override;

    // Whether the user chose to go on working.
    bool continueWorking() const { return m_continue; }
    int count() const { return m_count; }

    QLabel *lblCount() const;
    QPushButton *cmdContinue() const;
    QTimer *timCountDown() const { return m_timCountDown; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void timCountDownTimer();
    void cmdContinueClick();
    void showCount();

    std::unique_ptr<Ui::TfrmTimeout> ui;
    QTimer *m_timCountDown = nullptr;
    int m_count = 20;
    bool m_firstTick = true;
    bool m_continue = false;
};
