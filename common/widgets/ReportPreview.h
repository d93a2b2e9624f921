#pragma once
// Filled report pages on paper: the preview window ("Report Preview") with
// printing ("Output Options") and "Save as PDF", and printing straight to a
// PDF file. Pages are Letter size unless the printer says otherwise.

#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// The family of the fixed-pitch font the pages use: "Courier New" where it
// is installed, otherwise the system's fixed-pitch font.
QString ReportFixedFontFamily();

// Paints the page (rich text) on printer, one sheet after another. False
// when the printer could not be started (nothing was printed).
bool PaintReportPage(const QString &page, QPrinter &printer);

// Writes the page to a PDF file; false (with why) when the file could not be written.
bool SaveReportPageAsPdf(const QString &page, const QString &path, QString *why = nullptr);

// Shows the page in the modal preview until the user closes it. True when
// the page was printed or saved as PDF from it (the painter started); a
// printer or file that could not be started is reported in a message box
// and counts as not printed.
bool PreviewReportPage(QWidget *parent, const QString &page, const QString &documentName);

// Asks for the PDF file "Save as PDF" writes; empty: cancelled. The default
// is a file dialog; tests replace it. Returns the previous chooser.
using TPdfFileChooser = std::function<QString(QWidget *parent)>;
TPdfFileChooser SetPdfFileChooser(TPdfFileChooser chooser);
