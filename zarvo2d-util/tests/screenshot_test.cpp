// Shows the about dialog and the file browser in a real window and saves what the X server
// shows of them. Runs only on the xcb platform (under Xvfb); elsewhere the tests are skipped.

#include "gui/aboutdialog.h"
#include "gui/filebrowser.h"
#include "gui_test_main.h"
#include "screenshot_support.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

TEST(Screenshot, AboutDialog)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";

    QCoreApplication::setApplicationVersion("3.1.0.20261217");
    AboutDialog dialog;
    saveScreenshot(dialog, QDir::current().filePath("screenshot_aboutdialog.png"));

    auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(tabs->count() - 1);
    saveScreenshot(dialog, QDir::current().filePath("screenshot_aboutdialog_sysinfo.png"));
}

TEST(Screenshot, FileBrowser)
{
    if (!onRealDisplay())
        GTEST_SKIP() << "needs an X server (run under xvfb-run with QT_QPA_PLATFORM=xcb)";

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("examples"));
    for (const char* name : {"model.py", "notes.txt"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    FileBrowser browser;
    browser.setDir(dir.path());
    browser.resize(320, 240);
    saveScreenshot(browser, QDir::current().filePath("screenshot_filebrowser.png"));
}
