// The splash window: its form and texts.
#include "app/fSplash.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QShowEvent>

#include "app/AppResources.h"
#include "common/FileVersion.h"
#include "ui_fSplash.h"

TfrmSplashTandeo::TfrmSplashTandeo(QWidget *parent, const QString &programFile)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_ui(std::make_unique<Ui::TfrmSplashTandeo>())
{
    InitAppResources();
    m_ui->setupUi(this);
    setFixedSize(386, 412);

    // The statement reads as part of the window, not as an edit.
    QPalette palette = m_ui->memAccessibility->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_ui->memAccessibility->setPalette(palette);

    const QString version = FileVersionValue(programFile, QStringLiteral("FileVersion"));
    m_ui->lblVersion->setText(QStringLiteral("version ") + version);
    m_ui->lblTitle->setAccessibleName(m_ui->lblTitle->text() + QStringLiteral(" version ") + version);
}

TfrmSplashTandeo::~TfrmSplashTandeo() = default;

void TfrmSplashTandeo::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    QRect owner;
    if (const QWidget *p = parentWidget())
        owner = p->window()->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        owner = screen->availableGeometry();
    if (owner.isValid()) {
        QRect frame = frameGeometry();
        frame.moveCenter(owner.center());
        move(frame.topLeft());
    }
    m_ui->lblTitle->setFocus(Qt::OtherFocusReason);
}
