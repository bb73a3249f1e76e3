/*
 * Tests the about dialog by what a user can see: each test builds its own dialog, finds tabs,
 * buttons and labels through Qt's child search and compares their texts. The memory figure is held
 * against SystemUtils. Links are held against the disk when they are local, and otherwise judged
 * by scheme and host alone, since the tests open no web page.
 */
#include "gui/aboutdialog.h"
#include "gui_test_main.h"
#include "util/system_utils.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QUrl>
#include <gtest/gtest.h>

TEST(AboutDialog, TabsAndButtonsInOrder)
{
    AboutDialog dialog;
    const auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    QStringList tabTexts;
    for (int i = 0; i < tabs->count(); ++i)
        tabTexts.append(tabs->tabText(i));
    EXPECT_EQ(tabTexts,
              QStringList({"Zarvo2D", "Vosmek2D", "Libraries", "License", "System Informations"}));

    // Positions are compared below, and the layout places the buttons only once the dialog is
    // shown.
    dialog.show();
    QPushButton* check = nullptr;
    QPushButton* close = nullptr;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == "Check version")
            check = button;
        else if (button->text() == "Close")
            close = button;
    }
    ASSERT_TRUE(check && close);
    EXPECT_LT(check->x(), close->x());
    EXPECT_EQ(check->y(), close->y());
}

TEST(AboutDialog, MemoryInWholeMegabytes)
{
    AboutDialog dialog;
    // The integer division drops the remainder: 8589934591 bytes, one short of 8 GiB, are expected
    // as "8191 MB".
    const QString expected =
        QString("%1 MB").arg(SystemUtils::totalMemorySize() / (std::uint64_t(1) << 20));
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains(expected)) << expected.toStdString();
    EXPECT_TRUE(labels.contains("Memory:"));
}

// The pages link only to what exists: the help pages installed with the program, or the home
// pages of the libraries; no made-up addresses.
TEST(AboutDialog, LinksLeadToInstalledPagesOrRealSites)
{
    AboutDialog dialog;
    const QRegularExpression href("href=\"([^\"]*)\"");
    int links = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        auto matches = href.globalMatch(label->text());
        while (matches.hasNext()) {
            const QUrl url(matches.next().captured(1));
            ++links;
            if (url.isLocalFile()) {
                EXPECT_TRUE(QFileInfo::exists(url.toLocalFile())) << url.toString().toStdString();
                continue;
            }
            EXPECT_EQ(url.scheme(), "https") << url.toString().toStdString();
            EXPECT_FALSE(url.host().contains("example")) << url.toString().toStdString();
        }
    }
    // The loops check nothing if no label matches the pattern, so a minimum count keeps the test
    // from passing on an empty search.
    EXPECT_GT(links, 10);
}
