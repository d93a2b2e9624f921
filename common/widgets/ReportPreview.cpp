#include "common/widgets/ReportPreview.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QFileDialog>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QToolBar>

#include <memory>

#include "common/MessageBox.h"

namespace {

TPdfFileChooser &pdfChooser()
{
    static TPdfFileChooser chooser = [](QWidget *parent) {
        return QFileDialog::getSaveFileName(parent, QStringLiteral("Save as PDF"), QString(),
                                            QStringLiteral("PDF files (*.pdf)"));
    };
    return chooser;
}

// Letter with three-quarter-inch margins, as a typed clinic letter has.
void setLetterPage(QPrinter &printer)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                      QMarginsF(0.75, 0.75, 0.75, 0.75), QPageLayout::Inch));
}

void reportNotStarted(const QString &what)
{
    TopmostMessageBox(what, QStringLiteral("Report Preview"), MB_ICONERROR);
}

} // namespace

QString ReportFixedFontFamily()
{
    const QString wanted = QStringLiteral("Courier New");
    if (QFontDatabase::hasFamily(wanted))
        return wanted;
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

bool PaintReportPage(const QString &page, QPrinter &printer)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    QTextDocument doc;
    // Laid out on the printer itself, so point sizes are true sizes on paper.
    doc.documentLayout()->setPaintDevice(&printer);
    doc.setHtml(page);
    const QSizeF body = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    doc.setPageSize(body);
    const int pages = doc.pageCount();
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            printer.newPage();
        painter.save();
        painter.translate(0, -i * body.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(QPointF(0, i * body.height()), body);
        painter.setClipRect(context.clip);
        doc.documentLayout()->draw(&painter, context);
        painter.restore();
    }
    return painter.end();
}

bool SaveReportPageAsPdf(const QString &page, const QString &path, QString *why)
{
    QPrinter printer(QPrinter::HighResolution);
    setLetterPage(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    if (PaintReportPage(page, printer))
        return true;
    if (why)
        *why = QStringLiteral("The report could not be saved as \"%1\".").arg(path);
    return false;
}

bool PreviewReportPage(QWidget *parent, const QString &page, const QString &documentName)
{
    QPrinter printer(QPrinter::HighResolution);
    setLetterPage(printer);
    printer.setDocName(documentName);
    QPrintPreviewDialog preview(&printer, parent);
    preview.setWindowTitle(QStringLiteral("Report Preview"));
    preview.resize(900, 1000);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&page](QPrinter *p) { PaintReportPage(page, *p); });

    bool printed = false;
    // Printing goes through our own output options window, so that a
    // printer that cannot start is known (the preview's own button would
    // only close the preview).
    QToolBar *bar = preview.findChild<QToolBar *>();
    QAction *print = nullptr;
    if (bar)
        for (QAction *action : bar->actions())
            if (action->objectName() == QLatin1String("printAction") ||
                action->text().remove(QLatin1Char('&')) == QLatin1String("Print"))
                print = action;
    if (print) {
        QObject::disconnect(print, &QAction::triggered, nullptr, nullptr);
        QObject::connect(print, &QAction::triggered, &preview, [&] {
            QPrinter out(QPrinter::HighResolution);
            out.setPageLayout(printer.pageLayout());
            out.setDocName(documentName);
            QPrintDialog options(&out, &preview);
            options.setWindowTitle(QStringLiteral("Output Options"));
            if (options.exec() != QDialog::Accepted)
                return;
            if (!PaintReportPage(page, out)) {
                reportNotStarted(QStringLiteral("The printer \"%1\" could not be started; nothing was printed.")
                                     .arg(out.printerName()));
                return;
            }
            printed = true;
            preview.accept();
        });
    }
    if (bar) {
        QAction *pdf = bar->addAction(QStringLiteral("Save as PDF"));
        pdf->setObjectName(QStringLiteral("actSaveAsPdf"));
        QObject::connect(pdf, &QAction::triggered, &preview, [&] {
            QString path = pdfChooser()(&preview);
            if (path.isEmpty())
                return;
            if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
                path += QLatin1String(".pdf");
            QString why;
            if (!SaveReportPageAsPdf(page, path, &why)) {
                reportNotStarted(why);
                return;
            }
            printed = true;
            preview.accept();
        });
    }
    preview.exec();
    return printed;
}

TPdfFileChooser SetPdfFileChooser(TPdfFileChooser chooser)
{
    TPdfFileChooser previous = std::move(pdfChooser());
    pdfChooser() = std::move(chooser);
    return previous;
}
