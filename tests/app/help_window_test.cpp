// The help pages shipped with the program: every topic of the main window's
// context help opens its own page (and place on it), every page loads, and
// the contents lead to every page; Escape closes the window.
#include <gtest/gtest.h>

#include <QFile>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include "app/fHelp.h"

namespace {

struct TopicCase {
    int topic;
    const char *page;
    const char *place;
    const char *title;
};

const TopicCase kTopics[] = {
    {0, "index.html", "", "Tandeo Help: Contents"},
    {1000, "demographics.html", "", "Tandeo Help: Demographics"},
    {1100, "preferences.html", "", "Tandeo Help: Pt Preferences"},
    {1200, "flowsheet.html", "", "Tandeo Help: Flowsheet"},
    {1300, "enter-information.html", "", "Tandeo Help: Enter Information"},
    {1310, "enter-information.html", "outside-lab", "Tandeo Help: Enter Information"},
    {1320, "enter-information.html", "new-entry", "Tandeo Help: Enter Information"},
    {1330, "enter-information.html", "complications", "Tandeo Help: Enter Information"},
    {1400, "exit.html", "", "Tandeo Help: Exit"},
    {1500, "utilities.html", "", "Tandeo Help: Utilities"},
    {4242, "index.html", "", "Tandeo Help: Contents"}, // unknown: the contents
};

} // namespace

TEST(HelpWindow, EveryTopicOpensItsPageInTheOneWindow)
{
    THelpWindow *first = nullptr;
    for (const TopicCase &c : kTopics) {
        SCOPED_TRACE(c.topic);
        const QUrl url = HelpTopicUrl(c.topic);
        EXPECT_EQ(url.fileName().toStdString(), c.page);
        EXPECT_EQ(url.fragment().toStdString(), c.place);
        THelpWindow *window = ShowHelpTopic(c.topic, nullptr);
        ASSERT_NE(window, nullptr);
        if (first == nullptr)
            first = window;
        EXPECT_EQ(window, first);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->browser()->source(), url);
        EXPECT_EQ(window->browser()->documentTitle().toStdString(), c.title);
        EXPECT_FALSE(window->browser()->toPlainText().isEmpty());
        if (*c.place) {
            // The place is an anchor of the page.
            EXPECT_TRUE(window->browser()->document()->toHtml().contains(QStringLiteral("name=\"%1\"").arg(c.place)))
                << c.place;
        }
    }
    delete first;
}

TEST(HelpWindow, ContentsLinkToEveryPage)
{
    QFile contents(QStringLiteral(":/help/index.html"));
    THelpWindow window; // registers the pages
    ASSERT_TRUE(contents.open(QIODevice::ReadOnly));
    const QByteArray html = contents.readAll();
    for (const char *page : {"demographics.html", "preferences.html", "flowsheet.html", "enter-information.html",
                             "exit.html", "utilities.html"}) {
        EXPECT_TRUE(html.contains(QByteArray("href=\"") + page + "\"")) << page;
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/") + QLatin1String(page))) << page;
    }
}

TEST(HelpWindow, EscapeInThePageClosesTheWindow)
{
    THelpWindow window;
    window.ShowTopic(1000);
    window.browser()->setFocus();
    QTest::keyClick(window.browser(), Qt::Key_A);
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(window.browser(), Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}
