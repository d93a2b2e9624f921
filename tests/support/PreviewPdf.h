#pragma once
// For tools beside the tests (the screenshot tool, the package check): click
// a button that opens the report preview and save its page as a PDF, as the
// user does with "Save as PDF".
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QString>
#include <QTimer>

#include "common/widgets/ReportPreview.h"

// Clicks button; the report preview it opens saves its page as pdfPath and
// closes. False when no PDF was written.
inline bool ClickAndSavePreviewAsPdf(QPushButton *button, const QString &pdfPath)
{
    const TPdfFileChooser previous = SetPdfFileChooser([pdfPath](QWidget *) { return pdfPath; });
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!preview)
            return;
        poll.stop();
        if (QAction *pdf = preview->findChild<QAction *>(QStringLiteral("actSaveAsPdf")))
            pdf->trigger();
        if (preview->isVisible())
            preview->reject();
    });
    QFile::remove(pdfPath);
    poll.start();
    button->click();
    SetPdfFileChooser(previous);
    return QFile::exists(pdfPath);
}
