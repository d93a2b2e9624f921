// The help window: the help pages shipped with the program, opened at a topic.
#pragma once

#include <QString>
#include <QUrl>
#include <QWidget>

class QKeyEvent;
class QTextBrowser;

// The page (and place on it) of a help topic: 0 the contents, 1000
// Demographics, 1100 Pt Preferences, 1200 Flowsheet, 1300 Enter Information
// with 1310 "Enter Outside Lab Data", 1320 "New Flow Sheet Entry" and 1330
// "Complications", 1400 Exit, 1500 Utilities. An unknown topic gives the
// contents.
QUrl HelpTopicUrl(int topic);

// One window for the whole run, reused for every topic: a browser of the
// help pages with their links.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget *parent = nullptr);

    // Shows the topic's page and brings the window to the front.
    void ShowTopic(int topic);
    QTextBrowser *browser() const { return m_browser; }

protected:
    // Escape closes the window, as it closes the program's other windows.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QTextBrowser *m_browser = nullptr;
};

// The program's help window, made on first use (owner: the window it is
// shown for), at the topic.
THelpWindow *ShowHelpTopic(int topic, QWidget *owner);
