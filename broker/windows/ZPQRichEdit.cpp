/*
 * Shows plain text in a read-only browser by rebuilding it as HTML in which detected addresses
 * become anchors. setPlainTextWithLinks keeps the text in m_plain and sends it through
 * PlainTextToLinkedHtml, which cuts it at the positions DetectLinks returns. A click comes back
 * through onAnchorClicked, which hands the address to the desktop. Because m_plain is kept,
 * switching detection on or off rebuilds the page from the same text.
 */
#include "broker/windows/ZPQRichEdit.h"

#include <QDesktopServices>
#include <QRegularExpression>

TZPQRichEdit::TZPQRichEdit(QWidget *parent) : QTextBrowser(parent)
{
    setReadOnly(true);
    // Keeps the browser from loading a clicked address into itself; anchorClicked is still
    // emitted, and onAnchorClicked does the opening.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    connect(this, &QTextBrowser::anchorClicked, this, &TZPQRichEdit::onAnchorClicked);
}

void TZPQRichEdit::setAutoUrlDetect(bool on)
{
    if (m_detect == on)
        return;
    m_detect = on;
    setPlainTextWithLinks(m_plain);
}

void TZPQRichEdit::setPlainTextWithLinks(const QString &text)
{
    m_plain = text;
    // CR LF pairs go first: if lone CRs were replaced before them, each pair would become two line
    // breaks.
    m_plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_plain.replace(QChar('\r'), QChar('\n'));
    setHtml(PlainTextToLinkedHtml(m_plain, m_detect));
    moveCursor(QTextCursor::Start);
}

void TZPQRichEdit::onAnchorClicked(const QUrl &url)
{
    // A link that was not one of ours (none exist, as the text is always
    // plain) is ignored rather than followed inside the widget.
    if (!url.isValid())
        return;
    QDesktopServices::openUrl(url);
    emit linkOpened(url);
}

std::vector<DetectedLink> DetectLinks(const QString &text)
{
    static const QRegularExpression re(
        QStringLiteral("(?:(?:https?|ftp|file|news|telnet|gopher)://|mailto:|www\\.)[^\\s<>\"]+"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<DetectedLink> links;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        QString found = m.captured(0);
        while (!found.isEmpty() && QStringLiteral(".,;:!?)'").contains(found.back()))
            found.chop(1);
        if (found.isEmpty())
            continue;
        QString address = found;
        if (address.startsWith(QStringLiteral("www."), Qt::CaseInsensitive))
            address.prepend(QStringLiteral("http://"));
        QUrl url(address, QUrl::TolerantMode);
        if (!url.isValid())
            continue;
        links.push_back({static_cast<int>(m.capturedStart(0)), static_cast<int>(found.size()), url});
    }
    return links;
}

QString PlainTextToLinkedHtml(const QString &text, bool detectLinks)
{
    QString html = QStringLiteral("<div style=\"white-space: pre-wrap;\">");
    int pos = 0;
    if (detectLinks) {
        for (const auto &link : DetectLinks(text)) {
            // Each piece is escaped on its own, so markup in the text stays text while the anchors
            // work. For a link at 4 with length 9, characters 0 to 3 go out first, then the
            // anchor, and pos becomes 13.
            html += text.mid(pos, link.start - pos).toHtmlEscaped();
            html += QStringLiteral("<a href=\"") + link.url.toString(QUrl::FullyEncoded).toHtmlEscaped() +
                    QStringLiteral("\">") + text.mid(link.start, link.length).toHtmlEscaped() + QStringLiteral("</a>");
            pos = link.start + link.length;
        }
    }
    html += text.mid(pos).toHtmlEscaped();
    html += QStringLiteral("</div>");
    return html;
}
