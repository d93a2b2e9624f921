// The pictures of the main window as it opens on three work areas (1024 x 768, 1280 x 1024, 1920 x 1080) and at its
// minimum size, every tab, for the demonstration's established patient.
#include <QCoreApplication>
#include <QRect>
#include <QTabWidget>

#include <cstdio>

#include "DemoStartup.h"
#include "Shots.h"
#include "flowsheet/fAnticoagulator.h"

namespace {

void saveEveryTab(Shots &shots, TfrmZavuruzoredaz *w, const QString &prefix)
{
    auto *tabs = w->findChild<QTabWidget *>(QStringLiteral("pcMain"));
    for (int i = 0; i < tabs->count(); ++i) {
        tabs->setCurrentIndex(i);
        QCoreApplication::processEvents();
        shots.grab(w, QStringLiteral("%1-%2-%3").arg(prefix).arg(i + 1).arg(tabs->widget(i)->objectName()));
    }
    tabs->setCurrentIndex(0);
}

} // namespace

void RenderScreenFits(Shots &shots)
{
    DemoStartup demo;
    TfrmZavuruzoredaz *w = demo.start(DemoEstablishedPatient);
    if (w == nullptr) {
        shots.fail(QStringLiteral("the fit pictures: start-up stopped at stage %1").arg(demo.stage()));
        return;
    }
    for (const QSize screen : {QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
        w->PlaceOnWorkArea(QRect(QPoint(0, 0), screen));
        w->show();
        QCoreApplication::processEvents();
        std::fprintf(stderr, "screenshots: on %dx%d the window opens at %d,%d %dx%d (minimum %dx%d)\n", screen.width(),
                     screen.height(), w->x(), w->y(), w->width(), w->height(), w->minimumSizeHint().width(),
                     w->minimumSizeHint().height());
        saveEveryTab(shots, w, QStringLiteral("fit-%1x%2").arg(screen.width()).arg(screen.height()));
    }
    w->resize(w->minimumSizeHint());
    QCoreApplication::processEvents();
    saveEveryTab(shots, w, QStringLiteral("fit-minimum"));
}
