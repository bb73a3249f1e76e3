#include "gui_test_main.h"
#include "util/gui_utils.h"

#include <QApplication>
#include <QStyle>
#include <gtest/gtest.h>

TEST(GuiStyle, DefaultIsFusion)
{
    EXPECT_EQ(defaultGUIStyle(), "Fusion");
}

TEST(GuiStyle, SwitchesToKnownStyleAndKeepsItForUnknownName)
{
    setGUIStyle("Windows");
    EXPECT_EQ(QApplication::style()->objectName().toLower(), "windows");

    setGUIStyle("Fusion");
    EXPECT_EQ(QApplication::style()->objectName().toLower(), "fusion");

    setGUIStyle("NoSuchStyle");
    EXPECT_EQ(QApplication::style()->objectName().toLower(), "fusion");
}

TEST(Icons, BuiltInIconsRender)
{
    for (const char* name : {"zarvo2d", "file-folder", "file-text", "file-python"}) {
        const QIcon image = icon(name);
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_FALSE(image.pixmap(32, 32).isNull()) << name;
    }
}

TEST(Icons, MissingIconIsEmptyEveryTime)
{
    EXPECT_TRUE(icon("no-such-icon").isNull());
    EXPECT_TRUE(icon("no-such-icon").isNull());
    EXPECT_TRUE(icon("").isNull());
}

TEST(Icons, SameNameGivesTheCachedIcon)
{
    EXPECT_EQ(icon("file-folder").cacheKey(), icon("file-folder").cacheKey());
}
