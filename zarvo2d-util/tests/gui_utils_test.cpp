#include "gui_test_main.h"
#include "util/gui_utils.h"

#include <QApplication>
#include <QFile>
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

// Every name the programs' sources ask icon() for (collected at build time) is drawn: as a
// scalable picture in the resources, and it renders.
TEST(Icons, EveryNameTheSourcesAskForExists)
{
    QFile list(ZARVO_ICON_NAMES);
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text)) << ZARVO_ICON_NAMES;
    const QStringList names = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    // The collector finds the helpers' names too (the mode, page and action tables).
    for (const char* known : {"select-by-point", "mode-nothing", "help-contents", "fields/empty",
                              "scene-edgemarker-notused", "browser-function"})
        EXPECT_TRUE(names.contains(known)) << known;
    for (const QString& name : names) {
        EXPECT_TRUE(QFile::exists(":/" + name + ".svg")) << name.toStdString();
        EXPECT_FALSE(icon(name).pixmap(32, 32).isNull()) << name.toStdString();
    }
}
