// The help window and the map from help topics to the shipped pages.
#include "app/fHelp.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

// The pages live in a static library, whose resource registration the
// linker would otherwise drop (outside any namespace: the macro declares the
// registration function where it stands).
static void initHelpResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(help);
        return true;
    }();
    (void)registered;
}

namespace {

QPointer<THelpWindow> programHelpWindow;

} // namespace

QUrl HelpTopicUrl(int topic)
{
    struct Topic {
        int number;
        const char *page;
        const char *place; // an anchor on the page, or empty
    };
    static constexpr Topic topics[] = {
        {1000, "demographics.html", ""},
        {1100, "preferences.html", ""},
        {1200, "flowsheet.html", ""},
        {1300, "enter-information.html", ""},
        {1310, "enter-information.html", "outside-lab"},
        {1320, "enter-information.html", "new-entry"},
        {1330, "enter-information.html", "complications"},
        {1400, "exit.html", ""},
        {1500, "utilities.html", ""},
    };
    // Any other topic (0: the contents) opens the contents page.
    const auto found =
        std::find_if(std::begin(topics), std::end(topics), [topic](const Topic &t) { return t.number == topic; });
    const bool known = found != std::end(topics);
    QUrl url(QStringLiteral("qrc:/help/") + QLatin1String(known ? found->page : "index.html"));
    if (known && *found->place != '\0')
        url.setFragment(QLatin1String(found->place));
    return url;
}

THelpWindow::THelpWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    initHelpResources();
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Tandeo Help"));
    resize(560, 480);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("brwHelp"));
    m_browser->setOpenLinks(true);
    m_browser->setOpenExternalLinks(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
}

void THelpWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void THelpWindow::ShowTopic(int topic)
{
    m_browser->setSource(HelpTopicUrl(topic));
    show();
    raise();
    activateWindow();
}

THelpWindow *ShowHelpTopic(int topic, QWidget *owner)
{
    if (!programHelpWindow)
        programHelpWindow = new THelpWindow(owner);
    programHelpWindow->ShowTopic(topic);
    return programHelpWindow;
}
