#include <QApplication>
#include <gtest/gtest.h>

TEST(TestMain, CreatesAnOffscreenApplication)
{
    ASSERT_NE(QApplication::instance(), nullptr);
    EXPECT_EQ(QApplication::platformName(), "offscreen");
}
