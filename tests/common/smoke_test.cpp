#include <gtest/gtest.h>
#include <QApplication>

TEST(TestMain, creates_an_offscreen_application)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    EXPECT_EQ(QApplication::platformName(), "offscreen");
}
