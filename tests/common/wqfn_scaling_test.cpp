// Text measuring, the default font, the work area and the rescaling of forms.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include "common/widgets/WQFnWidgets.h"

namespace {

QFont pixelFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

TEST(Scaling, RoundsHalfUp)
{
    const struct {
        int value;
        double newMeasure;
        double oldMeasure;
        int expected;
    } cases[] = {
        {5, 13, 10, 7},                                    // 6.5
        {3, 15, 10, 5},                                    // 4.5: half up, not to even
        {1, 15, 10, 2},                                    // 1.5
        {1, 13, 10, 1},                                    // 1.3
        {3, 13, 10, 4},                                    // 3.9
        {4, 13, 10, 5},                                    // 5.2
        {100, 10, 10, 100}, {0, 13, 10, 0}, {7, 0, 10, 7}, // no measure: unchanged
        {7, 13, 0, 7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ScaleByRatio(c.value, c.newMeasure, c.oldMeasure), c.expected);
    }
}

TEST(Scaling, VerticalScalingUsesTheFontsPixelHeights)
{
    const QFont ten = pixelFont(10);
    const QFont fifteen = pixelFont(15);
    ASSERT_EQ(QFontInfo(fifteen).pixelSize(), 15);
    EXPECT_EQ(ScaleVertical(ten, fifteen, 3), 5);
    EXPECT_EQ(ScaleVertical(ten, fifteen, 1), 2);
    EXPECT_EQ(ScaleVertical(ten, fifteen, 10), 15);
    EXPECT_EQ(ScaleVertical(fifteen, ten, 15), 10);
    EXPECT_EQ(ScaleHorizontal(ten, ten, 123), 123);
    EXPECT_GT(ScaleHorizontal(ten, fifteen, 100), 120);
}

TEST(Scaling, AverageCharWidthAndTextExtentFollowTheFont)
{
    EXPECT_GT(AverageCharWidth(pixelFont(20)), AverageCharWidth(pixelFont(10)));
    EXPECT_EQ(TextWidthOfFont(pixelFont(10), QString()), 0);
    EXPECT_GT(TextWidthOfFont(pixelFont(10), QStringLiteral("wide text")),
              TextWidthOfFont(pixelFont(10), QStringLiteral("w")));
    EXPECT_GE(TextHeightOfFont(pixelFont(20), QStringLiteral("Ag")), 20);
    EXPECT_EQ(TextHeightOfFont(pixelFont(400), QStringLiteral("Ag")), 255);
}

TEST(KeepInsideWorkArea, MovesThenClipsIntoTheWorkArea)
{
    const QRect area(0, 30, 1000, 770); // a task bar along the top
    const struct {
        QRect rect;
        QRect expected;
    } cases[] = {
        {{100, 100, 200, 200}, {100, 100, 200, 200}}, {{100, 700, 200, 200}, {100, 600, 200, 200}}, // moved up
        {{100, 10, 200, 200}, {100, 30, 200, 200}},                                                 // moved down
        {{100, 500, 200, 1000}, {100, 30, 200, 770}}, // up, down again, clipped
        {{900, 100, 200, 100}, {800, 100, 200, 100}}, // moved left
        {{-50, 100, 200, 100}, {0, 100, 200, 100}},   // moved right
        {{500, 100, 1200, 100}, {0, 100, 1000, 100}}, // left, right again, clipped
        {{2000, 2000, 50, 50}, {950, 750, 50, 50}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.rect.x()) + "," + testing::PrintToString(c.rect.y()));
        EXPECT_EQ(KeepInsideWorkArea(c.rect, area), c.expected);
    }
    const QRect screenArea = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screenArea.contains(KeepInsideWorkArea(QRect(-5000, -5000, 100, 100))));
}

TEST(DefaultFormFont, IsTheMainWindowsFontOrMsSansSerif8)
{
    const QFont fallback = DefaultFormFont();
    EXPECT_EQ(fallback.family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(fallback.pointSize(), 8);

    QMainWindow main;
    main.setFont(pixelFont(17));
    EXPECT_EQ(DefaultFormFont().pixelSize(), 17);
}

// A form that counts the resize events its own handler sees.
class CountingForm : public QWidget {
public:
    int resizes = 0;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        ++resizes;
        QWidget::resizeEvent(event);
    }
};

class RescaleForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_main.setFont(pixelFont(20)); // the default form font
        m_form.setFont(pixelFont(10)); // the font the form was designed for
        m_form.resize(200, 100);
        m_button->setGeometry(10, 10, 50, 20);
        m_edit->setGeometry(10, 40, 180, 20);
        m_edit->setProperty(AnchorsProperty, QStringLiteral("LTR"));
        m_corner->setGeometry(150, 70, 40, 20);
        m_corner->setProperty(AnchorsProperty, QStringLiteral("rb"));
        m_ownFont->setGeometry(0, 0, 10, 10);
        m_ownFont->setFont(pixelFont(12));
        m_sameFont->setGeometry(0, 0, 10, 10);
        m_sameFont->setFont(pixelFont(10));
        m_grid->setGeometry(0, 0, 50, 50);
        m_tree->setGeometry(0, 0, 50, 50);
        m_tree->setColumnCount(2);
        m_tree->header()->setStretchLastSection(false);
        m_tree->header()->resizeSection(0, 40);
        m_tree->header()->resizeSection(1, 60);
        m_grid->setColumnCount(1);
        m_grid->setRowCount(1);
        auto *layout = new QVBoxLayout(m_group);
        layout->addWidget(m_inLayout);
        m_group->setGeometry(0, 0, 60, 40);
        m_form.resizes = 0;
    }

    int h(int x) const { return ScaleHorizontal(pixelFont(10), pixelFont(20), x); }
    int v(int y) const { return ScaleVertical(pixelFont(10), pixelFont(20), y); }

    QMainWindow m_main;
    CountingForm m_form;
    QPushButton *m_button = new QPushButton(&m_form);
    QLineEdit *m_edit = new QLineEdit(&m_form);
    QLabel *m_corner = new QLabel(&m_form);
    QLabel *m_ownFont = new QLabel(&m_form);
    QTextEdit *m_sameFont = new QTextEdit(&m_form);
    QTableWidget *m_grid = new QTableWidget(&m_form);
    QTreeWidget *m_tree = new QTreeWidget(&m_form);
    QWidget *m_group = new QWidget(&m_form);
    QLabel *m_inLayout = new QLabel(QStringLiteral("placed by the layout"));
};

TEST_F(RescaleForm, ScalesTheFormAndPlacesChildrenByTheirAnchors)
{
    RescaleFormToFont(&m_form);

    const int w = h(200);
    const int hh = v(100);
    EXPECT_EQ(m_form.size(), QSize(w, hh));
    EXPECT_EQ(m_button->geometry(), QRect(h(10), v(10), h(50), v(20)));
    // Anchored left and right: the right margin is scaled, the width follows.
    EXPECT_EQ(m_edit->geometry(), QRect(h(10), v(40), w - h(20), v(20)));
    // Anchored right and bottom: the distances to those edges are scaled.
    EXPECT_EQ(m_corner->geometry(), QRect(w - h(50), hh - v(30), h(40), v(20)));
    EXPECT_EQ(m_tree->header()->sectionSize(0), h(40));
    EXPECT_EQ(m_tree->header()->sectionSize(1), h(60));
    EXPECT_EQ(m_grid->verticalHeader()->defaultSectionSize(), 20 * 3 / 2);
    EXPECT_EQ(m_group->geometry(), QRect(0, 0, h(60), v(40)));
}

TEST_F(RescaleForm, ChangesTheFontsOfTheOldSizeOnly)
{
    QTextCursor cursor(m_sameFont->document());
    QTextCharFormat ten;
    ten.setFont(pixelFont(10));
    cursor.insertText(QStringLiteral("note text"), ten);

    RescaleFormToFont(&m_form);

    EXPECT_EQ(m_form.font().pixelSize(), 20);
    EXPECT_EQ(m_button->font().pixelSize(), 20);  // takes the form's font
    EXPECT_EQ(m_ownFont->font().pixelSize(), 12); // a size of its own
    EXPECT_EQ(m_sameFont->font().pixelSize(), 20);
    QTextCursor start(m_sameFont->document());
    start.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(start.charFormat().font().pixelSize(), 20);
}

TEST_F(RescaleForm, HoldsBackTheFormsResizeHandlerAndCallsItOnce)
{
    m_form.show();
    m_form.resizes = 0;
    RescaleFormToFont(&m_form);
    EXPECT_EQ(m_form.resizes, 1);
    m_form.resizes = 0;
    RescaleAnchoredFormToFont(&m_form);
    EXPECT_EQ(m_form.resizes, 1);
}

TEST_F(RescaleForm, TheAnchoredVariantChangesTheSizeAndFontsButNotTheChildren)
{
    RescaleAnchoredFormToFont(&m_form);

    EXPECT_EQ(m_form.size(), QSize(h(200), v(100)));
    EXPECT_EQ(m_button->geometry(), QRect(10, 10, 50, 20));
    EXPECT_EQ(m_edit->geometry(), QRect(10, 40, 180, 20));
    EXPECT_EQ(m_corner->geometry(), QRect(150, 70, 40, 20));
    EXPECT_EQ(m_form.font().pixelSize(), 20);
    EXPECT_EQ(m_sameFont->font().pixelSize(), 20);
    EXPECT_EQ(m_ownFont->font().pixelSize(), 12);
}

} // namespace
