#pragma once
// Scripts for the report preview in tests: save the next preview as PDF (as
// the user does with "Save as PDF"), or close it without printing; and the
// text of a PDF file as pdftotext reads it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <functional>

#include "common/widgets/ReportPreview.h"
#include "support/ModalWatch.h"

// While it lives, every report preview that opens gets act(preview) once it is up.
class ScriptedReportPreview {
public:
    explicit ScriptedReportPreview(std::function<void(QPrintPreviewDialog &)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *preview = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
            if (!preview || preview == m_done)
                return;
            m_done = preview;
            ++m_runs;
            m_act(*preview);
        });
        m_timer.start();
    }
    ExpectModal &expectation() { return m_expect; }
    int runs() const { return m_runs; }

    // Triggers "Save as PDF" with the file name path.
    static std::function<void(QPrintPreviewDialog &)> saveAsPdf(const QString &path)
    {
        return [path](QPrintPreviewDialog &preview) {
            const TPdfFileChooser previous = SetPdfFileChooser([path](QWidget *) { return path; });
            QAction *pdf = preview.findChild<QAction *>(QStringLiteral("actSaveAsPdf"));
            ASSERT_NE(pdf, nullptr);
            pdf->trigger();
            SetPdfFileChooser(previous);
            if (preview.isVisible()) // not saved: the script still must not hang
                preview.reject();
        };
    }
    static std::function<void(QPrintPreviewDialog &)> closeUnprinted()
    {
        return [](QPrintPreviewDialog &preview) { preview.reject(); };
    }

private:
    ExpectModal m_expect{QStringLiteral("Report Preview")};
    std::function<void(QPrintPreviewDialog &)> m_act;
    QTimer m_timer;
    QPointer<QPrintPreviewDialog> m_done;
    int m_runs = 0;
};

// The text of a PDF file, its layout kept (pdftotext -layout).
inline QString PdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return QStringLiteral("<pdftotext did not finish>");
    return QString::fromUtf8(p.readAllStandardOutput());
}
