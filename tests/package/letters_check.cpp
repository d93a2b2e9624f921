// A check program for the unpacked client package: run from the package's bin
// folder beside the installed tandeo, it opens a patient on a running
// stand-in server as tandeo does, prints the two patient letters to PDF
// through their preview windows, and names the file each layout was read from.
//   tandeo-letters-check PORT PATIENT OUTPUT-FOLDER
// Prints "layout <file name> <path read>" for each layout and "pdf <path>"
// for each letter written; ends with 1 (and why, on standard error) when the
// patient did not open or a letter was not written.
//
// tandeo itself is one program with our libraries linked in and has no way to
// print a letter without a user at the preview, so this program is built
// from the same libraries (the same window, letters and layout lookup) and
// the package test copies it into the unpacked bin folder: the lookup then
// starts from the same place as the installed tandeo's.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>

#include "broker/CommandLine.h"
#include "broker/WQNet.h"
#include "broker/windows/IdleTimeout.h"
#include "broker/windows/TandeoApplication.h"
#include "common/ReportLayer.h"
#include "common/ShortDate.h"
#include "common/widgets/ReportPreview.h"
#include "flowsheet/fAnticoagulator.h"
#include "flowsheet/mCalendar.h"
#include "flowsheet/mLetters.h"
#include "support/PreviewPdf.h"

namespace {

template <typename T = QWidget> T *child(QWidget *w, const char *name)
{
    T *found = w->findChild<T *>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "no control %s\n", name);
        std::exit(1);
    }
    return found;
}

// Clicks button; the preview it opens saves its page as pdfPath, named on
// standard output.
bool printToPdf(QPushButton *button, const QString &pdfPath)
{
    if (!ClickAndSavePreviewAsPdf(button, pdfPath))
        return false;
    std::printf("pdf %s\n", qPrintable(pdfPath));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    TandeoApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4) {
        std::fputs("usage: tandeo-letters-check PORT PATIENT OUTPUT-FOLDER\n", stderr);
        return 2;
    }
    const QDir out(args.at(3));
    SetProgramArguments(
        {QStringLiteral("S=127.0.0.1"), QStringLiteral("P=") + args.at(1), QStringLiteral("D=") + args.at(2)});
    int result = 1;
    {
        TfrmZavuruzoredaz w;
        w.FormCreate();
        if (w.loadStage() != 99) {
            std::fprintf(stderr, "the start-up ended at stage %d\n", w.loadStage());
        } else {
            w.show();
            QCoreApplication::processEvents();
            child<QTabWidget>(&w, "pcMain")->setCurrentWidget(child(&w, "tsExit"));
            QDate next = Today().addDays(14);
            while (next.dayOfWeek() > 5)
                next = next.addDays(1);
            child<QDateEdit>(&w, "dtpNextApp")->setDate(next);

            child<QPushButton>(&w, "btnMA")->click();
            child<QPlainTextEdit>(&w, "memMA")
                ->setPlainText(QStringLiteral("Please have your INR drawn at the lab before your visit."));
            const bool missed = printToPdf(child<QPushButton>(&w, "btnMAPreview"), out.filePath("missed.pdf"));

            child<QPushButton>(&w, "btnCV")->click();
            child<QRadioButton>(&w, "rbMC")->setChecked(true);
            child<QCheckBox>(&w, "ckbTake")->setChecked(true);
            child<QLineEdit>(&w, "edtTTabs")->setText(QStringLiteral("1.5"));
            child<QPushButton>(&w, "btnCVL")->click();
            const bool completed = printToPdf(child<QPushButton>(&w, "btnCVL"), out.filePath("completed.pdf"));
            // The calendar as the Exit tab's button prints it: one tablet of
            // the demo's strength every day up to the draw date set above.
            const bool calendar = printToPdf(child<QPushButton>(&w, "btnCalendar"), out.filePath("calendar.pdf"));
            if (!missed || !completed || !calendar)
                std::fputs("a letter or the calendar was not written\n", stderr);
            else
                result = 0;
        }
        // The demo clinic names no report folder, so each layout is looked
        // up as the letters look it up: by its name alone.
        for (const char *layout : {MissedApptLayout, CompletedVisitLayout}) {
            TReportProject project;
            project.SetProjectFile(QString(), QString::fromLatin1(layout));
            std::printf("layout %s %s\n", layout, project.Open() ? qPrintable(project.OpenedPath()) : "-");
        }
        // Any other installed layout (the dosing calendar) is filled with no
        // parameters and written the way its preview writes it.
        const QString installed = InstalledReportFolder();
        const QStringList others =
            installed.isEmpty() ? QStringList() : QDir(installed).entryList({QStringLiteral("*.rav")}, QDir::Files);
        for (const QString &name : others) {
            if (name == QLatin1String(MissedApptLayout) || name == QLatin1String(CompletedVisitLayout))
                continue;
            TReportProject project;
            project.SetProjectFile(QString(), name);
            if (!project.Open()) {
                std::fprintf(stderr, "%s\n", qPrintable(project.ErrorText()));
                result = 1;
                continue;
            }
            std::printf("layout %s %s\n", qPrintable(name), qPrintable(project.OpenedPath()));
            if (name == QLatin1String(CalendarLayout))
                continue; // printed through its button above
            for (const QString &report : ParseReportLayout(QString::fromUtf8([&] {
                                             QFile f(project.OpenedPath());
                                             return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                                         }()))
                                             .keys()) {
                QString page;
                const QString pdf = out.filePath(QFileInfo(name).completeBaseName() + u'-' + report + ".pdf");
                if (project.Fill(report, ReportFixedFontFamily(), page) && SaveReportPageAsPdf(page, pdf))
                    std::printf("pdf %s\n", qPrintable(pdf));
                else
                    result = 1;
            }
        }
        std::fflush(stdout);
        StopIdleWatch();
    }
    FreeAppBroker();
    return result;
}
