#pragma once
// The folder the screenshot tool writes its pictures to, and the sheets of
// pictures it renders.
#include <QString>

class QWidget;

class Shots {
public:
    // Creates the folder when it does not exist.
    explicit Shots(QString folder);

    // Shows w, lets it lay itself out and paint, and saves its picture as
    // <name>.png; a picture that cannot be written is reported and counted.
    void save(QWidget *w, const QString &name);
    // Saves w as it is now, without showing it again.
    void grab(QWidget *w, const QString &name);

    // Saves the first page of the PDF at pdfPath as <name>.png (pdftoppm).
    void savePdfPage(const QString &pdfPath, const QString &name);

    // Reports a problem that spoils a sheet (a window that did not start).
    void fail(const QString &what);

    const QString &folder() const { return m_folder; }
    int written() const { return m_written; }
    int failures() const { return m_failures; }

private:
    QString m_folder;
    int m_written = 0;
    int m_failures = 0;
};

// The sheets, each a set of pictures (form_shots.cpp, chart_shots.cpp).
void RenderSplashAndAbout(Shots &shots);
void RenderDovra(Shots &shots);
void RenderMainWindowTabs(Shots &shots);
void RenderPagesAndWindows(Shots &shots);
void RenderChartView(Shots &shots);
void RenderDemoPatients(Shots &shots);
// The encounter's Service Connection window (encounter_shots.cpp).
void RenderServiceConnection(Shots &shots);
// The two patient letters, their panels and their pages (letter_shots.cpp).
void RenderLetters(Shots &shots);
void RenderLexicon(Shots &shots); // lexicon_shots.cpp
// Edit mode and the Utilities tab's results (chart_shots.cpp).
void RenderEditAndUtilities(Shots &shots);
void RenderCosign(Shots &shots);  // cosign_shots.cpp
void RenderNotes(Shots &shots);   // note_shots.cpp
void RenderInsight(Shots &shots); // insight_shots.cpp
// The dosing calendar's page (calendar_shots.cpp).
void RenderCalendar(Shots &shots);
// The main window on three work areas and at its minimum size (fit_shots.cpp).
void RenderScreenFits(Shots &shots);
