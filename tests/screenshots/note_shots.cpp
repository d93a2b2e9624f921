// The pictures of the note editor: the intake note of an established demonstration patient, its dosing table as
// the note builds it, on the Exit tab of the main window started against a fresh demonstration store.
#include <QCoreApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <memory>
#include <string>

#include "DemoStartup.h"
#include "Shots.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/startup_areas_probe.h"

void RenderNotes(Shots &shots)
{
    DemoStartup demo;
    TfrmZavuruzoredaz *w = demo.start(DemoEstablishedPatient);
    if (w == nullptr) {
        shots.fail(QStringLiteral("the start-up for patient %1 did not finish").arg(DemoEstablishedPatient));
        return;
    }
    const TfrmZavuruzoredazProbe probe{*w};
    w->resize(1280, 900);
    probe.find<QTabWidget>("pcMain")->setCurrentWidget(probe.find("tsExit"));
    probe.find<QRadioButton>("rbSoffice")->setChecked(true);
    probe.find<QPushButton>("btnIntakeNote")->click();
    QCoreApplication::processEvents();
    shots.save(w, QStringLiteral("note-101-intake"));
}
