/*
 * Paints a borderless window that removes itself after a set time or as soon as the mouse reaches
 * it or a watched window. The timer and an application-wide event filter both end in close(),
 * which also deletes the object, so it must be created with new and not be used after it has
 * closed. Windows to follow are handed to watch.
 */
#include "ui/splash_window.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace ostreva {

namespace {

constexpr QRgb k_splash_ground = qRgb(213, 189, 117);

} // namespace

SplashWindow::SplashWindow(int time_ms)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("TSplashForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(k_width, k_height);
    setMouseTracking(true);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::close);
    // The time runs from construction, not from show_centred: any delay before showing shortens
    // the time on screen.
    m_timer->start(time_ms);
    // The watched windows' children get the mouse before their window does: look at every
    // event on its way.
    qApp->installEventFilter(this);
}

SplashWindow::~SplashWindow() = default;

void SplashWindow::watch(QWidget* window) {
    if (window)
        m_watched.push_back(window);
}

void SplashWindow::show_centred() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // On a 1920 × 1080 screen at the origin the centre is (959, 539), which puts the top left
        // corner at (751, 367).
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool moved = type == QEvent::MouseMove;
    const bool entered = moved || type == QEvent::Enter || type == QEvent::HoverMove;
    // The application filter also sees events of objects that are not widgets; these have no
    // window to compare and pass on.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!entered || !widget)
        return QWidget::eventFilter(watched, event);
    const QWidget* window = widget->window();
    // The splash may appear under a still mouse: only a move over it closes it. The watched
    // windows' children track no moves, so entering one of them counts.
    bool over = moved && window == this;
    // A watched window that has been destroyed leaves a null QPointer, which is skipped.
    for (const QPointer<QWidget>& watched_window : m_watched)
        over = over || (watched_window && window == watched_window.data());
    // The close waits for the event loop, so the current event still reaches its target first.
    if (over)
        QTimer::singleShot(0, this, &QWidget::close);
    return QWidget::eventFilter(watched, event);
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(k_splash_ground));

    const int w = width();
    const int h = height();
    QPainterPath drop;
    const QPointF tip(w / 2.0, h * 0.10);
    const double radius = h * 0.16;
    const QPointF centre(w / 2.0, h * 0.38);
    drop.moveTo(tip);
    drop.cubicTo(QPointF(centre.x() + radius * 0.35, h * 0.20),
                 QPointF(centre.x() + radius, centre.y() - radius * 0.4),
                 QPointF(centre.x() + radius, centre.y()));
    // Angle 0 is the right side of the circle and -180 turns clockwise through the bottom, so the
    // arc ends on the left, where the next curve starts.
    drop.arcTo(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), 0, -180);
    drop.cubicTo(QPointF(centre.x() - radius, centre.y() - radius * 0.4),
                 QPointF(centre.x() - radius * 0.35, h * 0.20), tip);
    painter.setPen(QPen(QColor(30, 70, 120), 2));
    painter.setBrush(QColor(70, 140, 200));
    painter.drawPath(drop);

    painter.setPen(QPen(QColor(50, 110, 170), 3));
    painter.setBrush(Qt::NoBrush);
    for (int wave = 0; wave < 3; ++wave) {
        QPainterPath line;
        const double y = h * 0.62 + wave * 9.0;
        line.moveTo(w * 0.15, y);
        // Six periods of 0.117 w from 0.15 w end at 0.852 w, which keeps the margins nearly equal:
        // about 63 to 356 of 418 pixels.
        for (int k = 0; k < 6; ++k) {
            const double x = w * 0.15 + k * w * 0.117;
            line.quadTo(QPointF(x + w * 0.029, y - 6), QPointF(x + w * 0.058, y));
            line.quadTo(QPointF(x + w * 0.088, y + 6), QPointF(x + w * 0.117, y));
        }
        painter.drawPath(line);
    }

    QFont name_font = font();
    name_font.setPointSize(30);
    name_font.setBold(true);
    painter.setFont(name_font);
    painter.setPen(QColor(60, 40, 10));
    painter.drawText(QRect(0, static_cast<int>(h * 0.70), w, static_cast<int>(h * 0.16)),
                     Qt::AlignCenter, QStringLiteral("Ostreva"));
    QFont version_font = font();
    version_font.setPointSize(12);
    painter.setFont(version_font);
    painter.drawText(QRect(0, static_cast<int>(h * 0.86), w, static_cast<int>(h * 0.10)),
                     Qt::AlignCenter,
                     QStringLiteral("v ") + QString::fromLatin1(k_program_version));
    painter.setPen(QPen(QColor(120, 90, 30), 2));
    // The frame is inset by one pixel so that both pixels of the pen's width stay inside the
    // window.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

} // namespace ostreva
