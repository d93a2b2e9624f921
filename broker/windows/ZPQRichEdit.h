#pragma once
// A read-only rich text area that shows plain text and turns the links it
// finds in it into clickable anchors; a click opens the link with the
// desktop's default handler.
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

#include <vector>

class TZPQRichEdit : public QTextBrowser {
    Q_OBJECT
public:
    explicit TZPQRichEdit(QWidget *parent = nullptr);

    // Shows text (lines separated by CR LF, CR or LF) as plain text with every
    // detected link made clickable when link detection is on.
    void setPlainTextWithLinks(const QString &text);
    QString plainTextShown() const { return m_plain; }

    bool autoUrlDetect() const { return m_detect; }
    void setAutoUrlDetect(bool on);

signals:
    // Emitted after a detected link was handed to the desktop's handler.
    void linkOpened(const QUrl &url);

private:
    void onAnchorClicked(const QUrl &url);

    QString m_plain;
    bool m_detect = true;
};

// A link found in plain text: where it starts, how long it is, and the address
// it opens ("www." links open as http).
struct DetectedLink {
    int start = 0;
    int length = 0;
    QUrl url;
};

// The links in text, in order: addresses with a scheme (http, https, ftp,
// file, mailto, news, telnet, gopher) and bare "www." names. Trailing
// punctuation that ends a sentence is not part of a link.
std::vector<DetectedLink> DetectLinks(const QString &text);

// The HTML that shows text unchanged (blanks and line breaks kept) with
// detected links as anchors.
QString PlainTextToLinkedHtml(const QString &text, bool detectLinks);
