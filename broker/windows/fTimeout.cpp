// The idle countdown window.
#include "broker/windows/fTimeout.h"

#include "broker/IdleClock.h"
#include "common/widgets/WQFnWidgets.h"
#include "ui_fTimeout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>

namespace {

CountdownSound countdownSound;

void PlayCountdownSound()
{
    if (countdownSound)
        countdownSound();
    else
        QApplication::beep();
}

constexpr int FirstTickMilliseconds = 5000;
constexpr int TickMilliseconds = 1000;

} // namespace

CountdownSound SetCountdownSound(CountdownSound sound)
{
    CountdownSound previous = std::move(countdownSound);
    countdownSound = std::move(sound);
    return previous;
}

TfrmTimeout::TfrmTimeout(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TfrmTimeout>())
{
    ui->setupUi(this);
    // A dialog border with a title but none of the title bar's buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    m_timCountDown = new QTimer(this);
    m_timCountDown->setObjectName(QStringLiteral("timCountDown"));
    m_timCountDown->setInterval(FirstTickMilliseconds);
    connect(m_timCountDown, &QTimer::timeout, this, &TfrmTimeout::timCountDownTimer);
    connect(ui->cmdContinue, &QPushButton::clicked, this, &TfrmTimeout::cmdContinueClick);
    RescaleAnchoredFormToFont(this);
    // The rescaling places the form; forget that, so that showing it
    // centres it on its owner.
    setAttribute(Qt::WA_Moved, false);
    FormCreate();
}

TfrmTimeout::~TfrmTimeout()
{
    CurrentIdleClock().stop(*m_timCountDown);
}

QLabel *TfrmTimeout::lblCount() const
{
    return ui->lblCount;
}
QPushButton *TfrmTimeout::cmdContinue() const
{
    return ui->cmdContinue;
}

void TfrmTimeout::FormCreate()
{
    // The user may be working in another program or have minimised this
    // one: the warning must be seen.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible() && window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    if (QWidget *front = parentWidget() ? parentWidget()->window() : nullptr) {
        front->raise();
        front->activateWindow();
    }
    PlayCountdownSound();
    m_count = 20;
    showCount();
    CurrentIdleClock().start(*m_timCountDown, FirstTickMilliseconds);
}

void TfrmTimeout::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

void TfrmTimeout::keyPressEvent(QKeyEvent *event)
{
    // Escape presses the cancel button rather than rejecting the dialog, so
    // it means "continue working".
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ui->cmdContinue->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmTimeout::timCountDownTimer()
{
    if (m_firstTick) {
        m_firstTick = false;
        PlayCountdownSound();
        CurrentIdleClock().start(*m_timCountDown, TickMilliseconds);
    }
    m_count = m_count - 1;
    showCount();
    if (m_count <= 0) {
        CurrentIdleClock().stop(*m_timCountDown);
        close();
    }
}

void TfrmTimeout::cmdContinueClick()
{
    m_continue = true;
    CurrentIdleClock().stop(*m_timCountDown);
    close();
}

void TfrmTimeout::showCount()
{
    ui->lblCount->setText(QString::number(m_count));
}
