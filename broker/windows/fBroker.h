#pragma once
// "Broker Calls": pages through the call log, sets how many calls it keeps,
// and times a standard call.
#include <QDialog>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class TfrmBroker;
}
class QLabel;
class QPushButton;
class QTextEdit;
class QToolButton;

// An up-down control tied to an edit that holds a whole number: its arrows
// and the edit's up and down cursor keys step the number within
// [minimum, maximum].
class TUpDown : public QWidget {
    Q_OBJECT
public:
    explicit TUpDown(QWidget *parent = nullptr);

    void setAssociate(QLineEdit *edit);
    void setMinimum(int v) { m_min = v; }
    void setMaximum(int v) { m_max = v; }
    int minimum() const { return m_min; }
    int position() const;
    void setPosition(int v);
    void stepBy(int delta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *m_edit = nullptr;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    int m_min = 1;
    int m_max = 32767;
    int m_position = 1;
};

class TfrmBroker : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBroker(QWidget *parent = nullptr);
    ~TfrmBroker() override;

    void cmdPrevClick();
    void cmdNextClick();
    void btnRLTClick();
    void done(int result) override;

    int currentIndex() const { return m_current; }
    QLabel *lblCallID() const;
    QTextEdit *memData() const;
    QLineEdit *txtMaxCalls() const;
    TUpDown *udMax() const;
    QPushButton *cmdPrev() const;
    QPushButton *cmdNext() const;
    QPushButton *btnRLT() const;

private:
    void showRecord();

    std::unique_ptr<Ui::TfrmBroker> ui;
    int m_last = -1;
    int m_current = -1;
};

// Opens the window modally (the main window's "&Last Broker Call").
void ShowBrokerCalls(QWidget *parent = nullptr);
