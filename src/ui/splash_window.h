#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QTimer;

namespace ostreva {

/// The version the splash window and the window caption show.
inline constexpr const char* k_program_version = "9.36";

/// The splash window `TSplashForm`: 418 × 345 pixels, borderless, on top, centred, with the
/// program's name and version drawn on its sand-coloured ground. It closes (and deletes
/// itself) when the mouse moves over it or over a watched window, or after its time is up.
class SplashWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int k_width = 418;
    static constexpr int k_height = 345;
    static constexpr int k_default_time_ms = 4000;

    /// A hidden splash that closes itself `time_ms` milliseconds from now.
    explicit SplashWindow(int time_ms = k_default_time_ms);
    ~SplashWindow() override;

    /// Closes the splash as soon as the mouse moves over this window or one of its children.
    void watch(QWidget* window);
    /// Centres the splash on the primary screen and shows it on top.
    void show_centred();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<QPointer<QWidget>> m_watched;
    QTimer* m_timer = nullptr;
};

} // namespace ostreva
