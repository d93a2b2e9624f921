// The help window and the map from help topics to the shipped pages.
#include "app/fHelp.h"

#include <QPointer>
#include <QTextBrowser>
#include <QVBoxLayout>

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
    QString page = QStringLiteral("index.html");
    QString place;
    switch (topic) {
    case 1000:
        page = QStringLiteral("demographics.html");
        break;
    case 1100:
        page = QStringLiteral("preferences.html");
        break;
    case 1200:
        page = QStringLiteral("flowsheet.html");
        break;
    case 1300:
        page = QStringLiteral("enter-information.html");
        break;
    case 1310:
        page = QStringLiteral("enter-information.html");
        place = QStringLiteral("outside-lab");
        break;
    case 1320:
        page = QStringLiteral("enter-information.html");
        place = QStringLiteral("new-entry");
        break;
    case 1330:
        page = QStringLiteral("enter-information.html");
        place = QStringLiteral("complications");
        break;
    case 1400:
        page = QStringLiteral("exit.html");
        break;
    case 1500:
        page = QStringLiteral("utilities.html");
        break;
    default:
        break;
    }
    QUrl url(QStringLiteral("qrc:/help/") + page);
    if (!place.isEmpty())
        url.setFragment(place);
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
