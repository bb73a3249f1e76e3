#pragma once

// Pictures of real windows for the screenshot tests of every library: they run on the xcb
// platform under Xvfb and leave their pictures in the build folder.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

inline bool onRealDisplay()
{
    return QGuiApplication::platformName() == "xcb";
}

// Grabs the window's area of the screen and saves it; the picture must not be one flat colour.
inline void saveScreenshot(QWidget& window, const QString& fileName)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(300);

    const QPixmap shot = window.screen()->grabWindow(window.winId());
    ASSERT_FALSE(shot.isNull());
    const QImage image = shot.toImage();
    ASSERT_GT(image.width(), 100);
    ASSERT_GT(image.height(), 100);
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 7)
        for (int x = 0; x < image.width() && !varied; x += 7)
            varied = image.pixel(x, y) != image.pixel(0, 0);
    EXPECT_TRUE(varied) << "the window shows nothing";

    EXPECT_TRUE(shot.save(fileName)) << fileName.toStdString();
}
