/*
 * Checks the splash window's look and two ways it goes away: the mouse entering the watched main
 * window, or its time running out. The window deletes itself when it closes, which a QPointer
 * turning null makes visible.
 */
#include "ui/splash_window.h"

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace ostreva {
namespace {

TEST(SplashWindow, IsTheSandColouredBorderlessWindowOnTop) {
    QPointer<SplashWindow> splash = new SplashWindow;
    EXPECT_EQ(splash->objectName(), QStringLiteral("TSplashForm"));
    EXPECT_EQ(splash->size(), QSize(418, 345));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(splash->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const QImage picture = splash->grab().toImage();
    EXPECT_EQ(picture.pixelColor(5, picture.height() / 2), QColor(213, 189, 117));
    delete splash;
}

TEST(SplashWindow, ClosesWhenTheMouseReachesTheMainWindowOrItsTimeIsUp) {
    QWidget window;
    auto* button = new QPushButton(&window);
    window.show();
    QPointer<SplashWindow> splash = new SplashWindow;
    splash->watch(&window);
    splash->show_centred();
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // The event goes to a child button, not to the window itself, so watching has to cover the
    // children too.
    QApplication::sendEvent(button, &enter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 2000));

    // No window is watched here, so only the time given to the constructor can end it.
    QPointer<SplashWindow> timed = new SplashWindow(20);
    timed->show_centred();
    EXPECT_TRUE(QTest::qWaitFor([&] { return timed.isNull(); }, 2000));
}

} // namespace
} // namespace ostreva
