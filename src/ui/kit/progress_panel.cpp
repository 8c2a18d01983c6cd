/*
 * Shows the state of a calculation run in a panel laid over the window and filters the
 * application's input meanwhile. The panel is built hidden; start resets and places it, show_row
 * updates the percentage, and finish reuses the same labels for the closing texts. The guard is
 * independent of the panel: its owner names the one widget that stays clickable and the handler
 * for Escape, and it sees events before their receivers do.
 */
#include "ui/kit/progress_panel.h"

#include "core/numbers.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/program_language.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

namespace ostreva {

namespace {

constexpr int k_panel_width = 440;
constexpr const char* k_running_colour = "rgb(0,255,255)";
constexpr const char* k_finished_colour = "rgb(255,255,0)";

} // namespace

ProgressPanel::ProgressPanel(QWidget* window, CaptionRegistry& captions) : QFrame(window) {
    setObjectName(QStringLiteral("Panel1"));
    setFrameShape(QFrame::Box);
    setFixedWidth(k_panel_width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    const auto label = [&](const char* name) {
        auto* widget = new QLabel(this);
        widget->setObjectName(QLatin1String(name));
        widget->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        layout->addWidget(widget);
        return widget;
    };
    Label65 = label("Label65");
    Label66 = label("Label66");
    Label68 = label("Label68");
    Panel_esc = new QPushButton(this);
    Panel_esc->setObjectName(QStringLiteral("Panel_esc"));
    // Clicked only: a focused button would take the keys the run holds back.
    Panel_esc->setAutoDefault(false);
    Panel_esc->setFocusPolicy(Qt::NoFocus);
    captions.add(Panel_esc, 1062);
    layout->addWidget(Panel_esc, 0, Qt::AlignHCenter);
    connect(Panel_esc, &QPushButton::clicked, this, &ProgressPanel::escape_clicked);
    set_colour(k_running_colour);
    hide();
}

// The selectors match the object names set in the constructor, so the border and fill do not
// spread to the labels. The single arg call replaces both %1 markers.
void ProgressPanel::set_colour(const char* colour) {
    const QString fill = QLatin1String(colour);
    setStyleSheet(QStringLiteral("QFrame#Panel1 { background-color: %1; border: 1px solid black; }"
                                 " QPushButton#Panel_esc { background-color: %1; color: black;"
                                 " border: 1px solid black; padding: 2px 16px; }")
                      .arg(fill));
}

void ProgressPanel::start(int analysis_count) {
    set_colour(k_running_colour);
    Label65->setText(
        QString::fromStdString(std::to_string(analysis_count) + " " + texte_langue(97)));
    Label66->clear();
    Label68->clear();
    // The size must be settled before the position is computed from it. In a window of 1000 by
    // 700, a panel 440 wide and 100 high lands at x = 280, y = 280 - 50 = 230; in a window too
    // small for it, max keeps the top left corner visible.
    adjustSize();
    if (QWidget* window = parentWidget()) {
        const int x = std::max(0, (window->width() - width()) / 2);
        const int y = std::max(0, window->height() * 2 / 5 - height() / 2);
        move(x, y);
    }
    show();
    raise();
}

void ProgressPanel::show_row(int row, int rows) {
    // With 50 rows the label changes at rows 1, 20, 40 and 50. Rejecting a count of zero here also
    // protects the division below.
    if (rows <= 0 || !(row == 1 || row == rows || row % 20 == 0))
        return;
    const double done = static_cast<double>(row) / rows * 100;
    Label66->setText(
        QString::fromStdString(texte_langue(1027) + " " + format_pattern("0 %   ", done)));
}

void ProgressPanel::finish(int analysis_count, const std::string& duration,
                           const std::string& total) {
    set_colour(k_finished_colour);
    Label65->setText(
        QString::fromStdString(std::to_string(analysis_count) + " " + texte_langue(97)));
    Label66->setText(QString::fromStdString(duration));
    Label68->setText(QString::fromStdString(total));
}

InputGuard::~InputGuard() {
    remove();
}

// A second call while installed replaces the allowed widget and the handler but does not register
// the filter again.
void InputGuard::install(QWidget* allowed, std::function<void()> on_escape) {
    m_allowed = allowed;
    m_on_escape = std::move(on_escape);
    if (!m_installed && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(this);
        m_installed = true;
    }
}

void InputGuard::remove() {
    if (m_installed && QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeEventFilter(this);
    m_installed = false;
    m_on_escape = nullptr;
}

// Returning true stops the event from reaching its receiver, false lets it continue. Suspension is
// tested first, so a suspended guard passes everything, Escape included.
bool InputGuard::eventFilter(QObject* watched, QEvent* event) {
    if (m_suspended > 0)
        return false;
    // A window hands its input on to its widgets: the widgets' copies are the ones judged.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken as the widget's own key, so that no shortcut acts; the key press then comes
        // here and is held back or, for Escape, handled.
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            // Holding Escape down calls the handler once; the repeats are swallowed like other
            // keys.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat() && m_on_escape) {
                // The handler may open a dialog and remove the guard: keep a copy.
                const std::function<void()> handler = m_on_escape;
                handler();
            }
        }
        return true;
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // Only the allowed widget itself passes, not its children. Once it is destroyed the
        // pointer is null and clicks on every widget are held back.
        return widget != m_allowed.data();
    default:
        return false;
    }
}

} // namespace ostreva
