#pragma once

#include <QFrame>
#include <QObject>
#include <QPointer>

#include <functional>
#include <string>

class QLabel;
class QPushButton;

namespace ostreva {

class CaptionRegistry;

/// The progress panel `Panel1` of a calculation run, a frame raised over the window that holds
/// it: the analysis count (`Label65`), the progress line (`Label66`), the closing line
/// (`Label68`) and the "ESC" button `Panel_esc`.
class ProgressPanel final : public QFrame {
    Q_OBJECT

public:
    /// A hidden panel over `window`, its texts registered in the captions.
    ProgressPanel(QWidget* window, CaptionRegistry& captions);

    /// Shows the panel for a run over `analysis_count` analyses: aqua, centred horizontally,
    /// raised over the window, the count in `Label65`.
    void start(int analysis_count);
    /// Writes the percentage done into `Label66` at the first row, the last and every 20th.
    void show_row(int row, int rows);
    /// Colours the panel yellow and writes the closing texts; the caller hides it.
    void finish(int analysis_count, const std::string& duration, const std::string& total);

    /// `Label65`, `Label66`, `Label68` and the "ESC" button.
    QLabel* count_label() const { return Label65; }
    QLabel* progress_label() const { return Label66; }
    QLabel* closing_label() const { return Label68; }
    QPushButton* escape_button() const { return Panel_esc; }

Q_SIGNALS:
    /// The "ESC" button was clicked.
    void escape_clicked();

private:
    void set_colour(const char* colour);

    QLabel* Label65 = nullptr;        // analysis count
    QLabel* Label66 = nullptr;        // progress, then the run's duration
    QLabel* Label68 = nullptr;        // closing step, then the total time
    QPushButton* Panel_esc = nullptr; // "ESC"
};

/// While installed on the application, holds back the user's input (mouse buttons, keys,
/// wheel, context menus) so that nothing changes the table during a run, except the Escape key,
/// which goes to a handler, and the clicks on one allowed widget. Suspended while a dialog of
/// the run is open, so that the dialog can be answered.
class InputGuard final : public QObject {
    Q_OBJECT

public:
    explicit InputGuard(QObject* parent = nullptr) : QObject(parent) {}
    ~InputGuard() override;

    /// Starts holding input back; Escape presses call `on_escape`, clicks on `allowed` pass.
    void install(QWidget* allowed, std::function<void()> on_escape);
    /// Lets input through again.
    void remove();
    /// True between install and remove.
    bool installed() const { return m_installed; }

    /// While a dialog is open: input passes (nested calls count).
    void suspend() { ++m_suspended; }
    void resume() { --m_suspended; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_installed = false;
    int m_suspended = 0;
    QPointer<QWidget> m_allowed;
    std::function<void()> m_on_escape;
};

} // namespace ostreva
