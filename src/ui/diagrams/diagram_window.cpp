/*
 * Draws a diagram into an off-screen image, shows that image in a scroll area and turns mouse,
 * wheel and key input into zooming, scrolling and calls to the diagram's own hooks. Buttons, keys
 * and wheel change the shared drawing size first and then go through `X_graphe`, which asks
 * `ready_to_draw`, has `traite_canvas` fill a new image and hands it to `ScreenImage` for
 * painting. Mouse events take the opposite way, from `ScreenImage` through `screen_mouse` to
 * `mouse_down`, `mouse_move` and `mouse_up`. Export draws through the same `traite_canvas`,
 * wrapped by `drawing`.
 */
#include "ui/diagrams/diagram_window.h"

#include "ui/diagrams/export_window.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"

#include <QApplication>
#include <QFontDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <utility>

namespace ostreva {

namespace {

const QColor k_window_colour(186, 184, 135);
const QColor k_hint_colour(255, 255, 225);
constexpr int k_option_panel_width = 190;
constexpr int k_hint_width = 220;
constexpr int k_hint_height = 15;
constexpr int k_hint_offset = 20;
constexpr int k_alt_scroll_step = 10;

// `getFont` hands back the starting font when the user cancels, so the flag is what tells a cancel
// from choosing the same font again.
std::optional<QFont> font_from_dialog(const QFont& current, QWidget* parent) {
    bool chosen = false;
    const QFont font = QFontDialog::getFont(&chosen, current, parent);
    if (!chosen)
        return std::nullopt;
    return font;
}

// The object name is also the key by which `common_button` finds the button, so it has to stay
// fixed while the caption may change.
QPushButton* make_button(const QString& name, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// The screen drawing as a widget of its own, so that mouse positions are relative to the image
// wherever the scroll area has placed it.
class ScreenImage final : public QWidget {
public:
    explicit ScreenImage(DiagramWindow& window, QWidget* parent)
        : QWidget(parent), m_window(window) {
        setObjectName(QStringLiteral("Image1"));
        // Without tracking, Qt sends moves only while a button is held, and neither the hint panel
        // nor `mouse_position` would follow a free mouse.
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Copies the finished image, so a repaint never runs the diagram's drawing routine. Before
        // the first `X_graphe` the image is null and nothing is painted.
        painter.drawImage(0, 0, m_window.m_screen);
    }
    void mousePressEvent(QMouseEvent* event) override {
        m_window.screen_mouse(QEvent::MouseButtonPress, event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        m_window.screen_mouse(QEvent::MouseMove, event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        m_window.screen_mouse(QEvent::MouseButtonRelease, event);
    }
    void wheelEvent(QWheelEvent* event) override {
        if (!m_window.m_wheel_zoom || !m_window.common_keys()) {
            // An ignored wheel event goes on to the parent, so the scroll area scrolls as usual
            // when wheel zoom is off or the page has no common keys.
            event->ignore();
            return;
        }
        m_window.screen_wheel(event->angleDelta().y());
        event->accept();
    }

private:
    // A plain reference is enough: this widget is a descendant of the window and is destroyed with
    // it.
    DiagramWindow& m_window;
};

DiagramWindow::DiagramWindow(DrawingSize& size, CaptionRegistry& captions, QWidget* parent)
    : QWidget(parent), m_size(size), m_captions(captions), m_font_chooser(font_from_dialog) {
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, k_window_colour);
    setPalette(colours);
    setFocusPolicy(Qt::StrongFocus);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setAlignment(Qt::AlignCenter);
    // The image widget keeps the size `X_graphe` gives it. A resizable widget would be stretched
    // to the view, and pixel positions would no longer match the drawing.
    m_scroll->setWidgetResizable(false);
    Image1 = new ScreenImage(*this, m_scroll);
    m_scroll->setWidget(Image1);

    // A child of the image, not of the page: its position is in image pixels, the same as the
    // mouse position in `screen_mouse`, and it scrolls with the drawing.
    m_hint = new QLabel(Image1);
    m_hint->setObjectName(QStringLiteral("hint_panel"));
    m_hint->setAutoFillBackground(true);
    QPalette hint_colours = m_hint->palette();
    hint_colours.setColor(QPalette::Window, k_hint_colour);
    m_hint->setPalette(hint_colours);
    m_hint->setMinimumSize(k_hint_width, k_hint_height);
    m_hint->hide();

    m_options = new QWidget(this);
    m_options->setObjectName(QStringLiteral("Panel1"));
    m_options->setFixedWidth(k_option_panel_width);
    m_options_layout = new QVBoxLayout(m_options);

    Tableau = make_button(QStringLiteral("Tableau"), QStringLiteral("Tableau"), m_options);
    QPalette panel_colours = Tableau->palette();
    panel_colours.setColor(QPalette::Button, k_window_colour);
    Tableau->setPalette(panel_colours);
    Valider = make_button(QStringLiteral("Valider"), QStringLiteral("Valider"), m_options);
    Zoom_plus = make_button(QStringLiteral("Zoom_plus"), QStringLiteral("+"), m_options);
    Zoom_moins = make_button(QStringLiteral("Zoom_moins"), QStringLiteral("-"), m_options);
    Presse_papier =
        make_button(QStringLiteral("Presse_papier"), QStringLiteral("Presse papier"), m_options);
    Enregistrer_image = make_button(QStringLiteral("Enregistrer_image"),
                                    QStringLiteral("Enregistrer l'image"), m_options);
    Imprimer = make_button(QStringLiteral("Imprimer"), QStringLiteral("Imprimer"), m_options);
    // A child hidden explicitly stays hidden when its parent is shown, so the button can keep its
    // place in the layout and its caption.
    Imprimer->hide();
    Fonte = make_button(QStringLiteral("Fonte"), QStringLiteral("Fonte"), m_options);
    // Every diagram starts in Arial (or the face the system puts in its place).
    QFont diagram_face = Fonte->font();
    diagram_face.setFamily(QStringLiteral("Arial"));
    Fonte->setFont(diagram_face);
    m_captions.add(Tableau, 441);
    m_captions.add(Valider, 442);
    m_captions.add(Zoom_plus, 443);
    m_captions.add(Zoom_moins, 444);
    m_captions.add(Presse_papier, 445);
    m_captions.add(Enregistrer_image, 446);
    m_captions.add(Imprimer, 447);
    m_captions.add(Fonte, 448);
    Label1 = new QLabel(m_options);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    Label2 = new QLabel(m_options);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->hide();

    auto* zoom_row = new QHBoxLayout;
    zoom_row->addWidget(Zoom_plus);
    zoom_row->addWidget(Zoom_moins);
    m_options_layout->addWidget(Tableau);
    m_options_layout->addWidget(Valider);
    m_options_layout->addLayout(zoom_row);
    m_options_layout->addWidget(Presse_papier);
    m_options_layout->addWidget(Enregistrer_image);
    m_options_layout->addWidget(Imprimer);
    m_options_layout->addWidget(Fonte);
    m_options_layout->addWidget(Label1);
    m_options_layout->addWidget(Label2);
    // This stretch must stay the last item of the panel, because `add_option` inserts just before
    // the last item.
    m_options_layout->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_options);

    // `Imprimer` gets no connection here.
    connect(Tableau, &QPushButton::clicked, this, &DiagramWindow::go_back_to_table);
    connect(Valider, &QPushButton::clicked, this, [this] { X_graphe('E'); });
    connect(Zoom_plus, &QPushButton::clicked, this, [this] { zoom_in(); });
    connect(Zoom_moins, &QPushButton::clicked, this, [this] { zoom_out(); });
    connect(Presse_papier, &QPushButton::clicked, this, [this] { open_export('C'); });
    connect(Enregistrer_image, &QPushButton::clicked, this, [this] { open_export('F'); });
    connect(Fonte, &QPushButton::clicked, this, &DiagramWindow::choose_font);
}

DiagramWindow::~DiagramWindow() = default;

void DiagramWindow::follow_session(DocumentSession& session, const QString& caption_title) {
    // The title must be stored before the first `set_caption`, which builds the window title from
    // it. Each call of this method adds new connections, so a second call for the same session
    // would run `document_replaced` twice per new document.
    m_caption_title = caption_title;
    set_caption(session.file_name());
    connect(&session, &DocumentSession::file_name_changed, this, &DiagramWindow::set_caption);
    // The hook is virtual, so the signal reaches the diagram's own override.
    connect(&session, &DocumentSession::document_replaced, this, &DiagramWindow::document_replaced);
}

void DiagramWindow::set_caption(const QString& file_name) {
    // No space is put before the bracket: title "Stiff" and file "data.txt" give
    // "Stiff(data.txt)".
    setWindowTitle(m_caption_title + QLatin1Char('(') + file_name + QLatin1Char(')'));
}

void DiagramWindow::connect_quit(QPushButton* button) {
    connect(button, &QPushButton::clicked, this, &DiagramWindow::quit_requested);
}

// Builds the new picture in a local image and puts it in place once it is finished, so each early
// return leaves the old picture on the screen.
void DiagramWindow::X_graphe(char mode) {
    if (mode != 'E' || !ready_to_draw())
        return;
    const DrawingFrame frame = m_size.screen_frame();
    QImage image(frame.width, frame.height, QImage::Format_RGB32);
    // An image is null when a side is zero or its memory could not be had.
    if (image.isNull())
        return;
    image.fill(Qt::white);
    QPainter painter;
    if (painter.begin(&image)) {
        // Mode 'E' also draws the export preview, so the mode cannot tell the two apart. This flag
        // can, and it is up only for the length of this call.
        m_drawing_screen = true;
        // Height comes before width here, the reverse of a `DrawRoutine`. Both are ints, so a swap
        // would compile unnoticed.
        traite_canvas('E', painter, frame.height, frame.width);
        m_drawing_screen = false;
        // The painter must let go of the image before it is moved into `m_screen`.
        painter.end();
    }
    m_screen = std::move(image);
    if (export_aspect() == ExportAspect::last_screen_drawing)
        m_size.record_screen_drawing();
    Image1->setFixedSize(m_screen.size());
    // Setting an unchanged size triggers no repaint, so a redraw at the same size, as after a new
    // font, needs this request.
    Image1->update();
}

DrawRoutine DiagramWindow::drawing(char mode) {
    // The routine holds `this` and must not be used after the window is gone. It leaves
    // `m_drawing_screen` down, so a diagram that checks `drawing_screen` records no points from a
    // preview or a picture.
    return [this, mode](QPainter& painter, int width, int height) {
        traite_canvas(mode, painter, height, width);
    };
}

QFont DiagramWindow::diagram_font() const {
    // The font of the `Fonte` button is the one place where the diagram's font is kept. Restyling
    // that button therefore changes the drawing.
    return Fonte->font();
}

void DiagramWindow::set_export_window(ExportWindow* window) {
    m_export_window = window;
}

void DiagramWindow::set_font_chooser(FontChooser chooser) {
    // An empty chooser brings the dialog back, so `m_font_chooser` is never empty and
    // `choose_font` can call it without a test.
    m_font_chooser = chooser ? std::move(chooser) : FontChooser(font_from_dialog);
}

bool DiagramWindow::fit_drawing_to_view() {
    // the page may just have been given its width: its layout places the view at once
    if (layout() != nullptr)
        layout()->activate();
    // The space inside the frame, counted as if no scroll bars were there, since none are needed
    // once the drawing fits.
    const QSize room = m_scroll->contentsRect().size();
    bool changed = false;
    // One side too large is enough to go on. A refused `zoom_moins` ends the loop even if the
    // drawing still does not fit, and the picture is redrawn once after the last step, not at each
    // one.
    while ((m_size.width() > room.width() || m_size.height() > room.height()) &&
           m_size.zoom_moins())
        changed = true;
    if (changed)
        X_graphe('E');
    return changed;
}

bool DiagramWindow::zoom_in() {
    if (!m_size.zoom_plus()) {
        QApplication::beep();
        Q_EMIT zoom_refused();
        return false;
    }
    X_graphe('E');
    return true;
}

bool DiagramWindow::zoom_out() {
    if (!m_size.zoom_moins()) {
        QApplication::beep();
        Q_EMIT zoom_refused();
        return false;
    }
    X_graphe('E');
    return true;
}

void DiagramWindow::show_hint(const QString& text) {
    m_hint->setText(text);
    m_hint->adjustSize();
    m_hint->show();
    m_hint->raise();
}

void DiagramWindow::hide_hint() {
    m_hint->hide();
}

QPushButton* DiagramWindow::common_button(const QString& name) const {
    for (QPushButton* button : {Valider, Zoom_plus, Zoom_moins, Presse_papier, Enregistrer_image,
                                Imprimer, Fonte, Tableau})
        if (button->objectName() == name)
            return button;
    return nullptr;
}

void DiagramWindow::scroll_view_by(QPoint moved) {
    // Subtracting makes the drawing follow the mouse: a move of 30 pixels to the right takes the
    // bar from 50 to 20, which shifts the image 30 pixels right. Scroll bars clamp values outside
    // their range.
    m_scroll->horizontalScrollBar()->setValue(m_scroll->horizontalScrollBar()->value() - moved.x());
    m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->value() - moved.y());
}

void DiagramWindow::begin_drag(QPoint pixel) {
    m_dragging = true;
    m_drag_start = pixel;
    set_drawing_cursor(Qt::ClosedHandCursor);
}

// Positions are relative to the image, which itself moves when the view scrolls, so the start is
// never updated. With start 100 and mouse at 130 the offset is 30; after scrolling by that much
// the mouse is over pixel 100 again and the offset is 0. When the left button is released Qt no
// longer counts it as held, so `mouse_up` gets nullopt for it.
std::optional<QPoint> DiagramWindow::drag_offset(const DiagramMouse& mouse) const {
    if (!m_dragging || !(mouse.buttons & Qt::LeftButton))
        return std::nullopt;
    return mouse.pixel - m_drag_start;
}

void DiagramWindow::damped_drag(const DiagramMouse& mouse) {
    const std::optional<QPoint> moved = drag_offset(mouse);
    if (!moved)
        return;
    const int width = m_screen.width();
    // Both axes are scaled by the width, as in `screen_mouse`. The scaled value is then used as
    // scroll pixels: 90 gives 60, and 100 gives 66 because the division drops the fraction.
    scroll_view_by({mid(moved->x(), width) * 2 / 3, mid(moved->y(), width) * 2 / 3});
}

void DiagramWindow::set_drawing_cursor(Qt::CursorShape shape) {
    Image1->setCursor(shape);
}

void DiagramWindow::unset_drawing_cursor() {
    Image1->unsetCursor();
}

void DiagramWindow::update_screen() {
    Image1->update();
}

void DiagramWindow::add_option(QWidget* control) {
    // Inserting before the closing stretch keeps the controls in the order of the calls. The panel
    // starts with ten items, so the first control goes in at index 9 and the next at index 10.
    m_options_layout->insertWidget(m_options_layout->count() - 1, control);
    // Lets the page keys work while this control has the focus, even if it is added when the page
    // is already showing.
    control->installEventFilter(this);
}

QVBoxLayout* DiagramWindow::option_column() {
    // Later calls return the same layout, so a diagram can ask for it each time it adds a box.
    if (m_option_column != nullptr)
        return m_option_column;
    m_option_scroll = new QScrollArea(this);
    m_option_scroll->setObjectName(QStringLiteral("ScrollBox_options"));
    m_option_scroll->setWidgetResizable(true);
    m_option_scroll->setFrameShape(QFrame::NoFrame);
    m_option_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(m_option_scroll);
    content->setObjectName(QStringLiteral("Panel_options"));
    m_option_column = new QVBoxLayout(content);
    m_option_column->setContentsMargins(0, 0, 0, 0);
    m_option_column->setSpacing(3);
    m_option_scroll->setWidget(content);
    add_option(m_option_scroll);
    // the scroll area, not the panel's closing stretch, takes the height left
    m_options_layout->setStretchFactor(m_option_scroll, 1000);
    return m_option_column;
}

void DiagramWindow::mouse_down(const DiagramMouse&) {}
void DiagramWindow::mouse_move(const DiagramMouse&) {}
void DiagramWindow::mouse_up(const DiagramMouse&) {}

void DiagramWindow::keyPressEvent(QKeyEvent* event) {
    if (!handle_key(event))
        QWidget::keyPressEvent(event);
}

void DiagramWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A page waiting in the stack gets sizes of its own that are not the window's: only the
    // page on show fits the shared drawing to its height.
    if (isVisible() && m_size.fit_to_window_height(height()))
        X_graphe('E');
}

void DiagramWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window takes its keys before its controls; a diagram's own controls may have been
    // added since the last showing. Installing a filter twice keeps one.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool DiagramWindow::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the key from the control. A spin box on the page, for instance, does
    // not see Page Up or Page Down while the common keys are on.
    if (event->type() == QEvent::KeyPress && handle_key(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Returns true when the key was used, which tells both callers to stop there. Other keys go on to
// the control or to `QWidget`.
bool DiagramWindow::handle_key(QKeyEvent* event) {
    if (!common_keys() && event->key() != Qt::Key_Escape)
        return false;
    if (event->modifiers() & Qt::AltModifier) {
        QScrollBar* horizontal = m_scroll->horizontalScrollBar();
        QScrollBar* vertical = m_scroll->verticalScrollBar();
        switch (event->key()) {
        case Qt::Key_Left:
            horizontal->setValue(horizontal->value() - k_alt_scroll_step);
            return true;
        case Qt::Key_Right:
            horizontal->setValue(horizontal->value() + k_alt_scroll_step);
            return true;
        case Qt::Key_Up:
            vertical->setValue(vertical->value() - k_alt_scroll_step);
            return true;
        case Qt::Key_Down:
            vertical->setValue(vertical->value() + k_alt_scroll_step);
            return true;
        default:
            // Alt with some other key is not refused here: it falls through to the plain keys, so
            // Alt with F4, if it arrives, redraws.
            break;
        }
    }
    switch (event->key()) {
    case Qt::Key_Escape:
        go_back_to_table();
        return true;
    case Qt::Key_PageDown:
        zoom_in();
        return true;
    case Qt::Key_PageUp:
        zoom_out();
        return true;
    case Qt::Key_F4:
        X_graphe('E');
        return true;
    default:
        return false;
    }
}

void DiagramWindow::go_back_to_table() {
    // The hint and the drag are cleared first, so the page holds no half-finished mouse work when
    // it is shown again. The diagram's hook runs before the signal, so a size reset there is done
    // when the table's side reacts.
    hide_hint();
    m_dragging = false;
    leaving_for_table();
    Q_EMIT back_to_table();
}

void DiagramWindow::choose_font() {
    const std::optional<QFont> chosen = m_font_chooser(Fonte->font(), this);
    if (!chosen)
        return;
    QFont font = *chosen;
    // Keeps the button readable whatever size was picked; the size chosen in the dialog is
    // dropped.
    font.setPointSize(12);
    Fonte->setFont(font);
    Fonte->setText(font.family());
    X_graphe('E');
}

void DiagramWindow::open_export(char mode) {
    // The pointer turns null by itself if the export window is destroyed, and the button then does
    // nothing.
    if (m_export_window)
        m_export_window->open_for(*this, mode);
}

void DiagramWindow::screen_mouse(QEvent::Type type, QMouseEvent* event) {
    DiagramMouse mouse;
    mouse.pixel = event->position().toPoint();
    mouse.x = mid(mouse.pixel.x(), m_screen.width());
    // Also divided by the width, so that one unit is the same length on both axes. On a drawing
    // that is not square, y at the bottom edge is therefore not 1000.
    mouse.y = mid(mouse.pixel.y(), m_screen.width());
    mouse.button = event->button();
    mouse.buttons = event->buttons();
    mouse.modifiers = event->modifiers();
    Label1->setNum(mouse.x);
    Label2->setNum(mouse.y);
    if (m_hint->isVisible())
        m_hint->move(mouse.pixel.x(), mouse.pixel.y() + k_hint_offset);
    Q_EMIT mouse_position(mouse.x, mouse.y);
    if (type == QEvent::MouseButtonPress)
        mouse_down(mouse);
    else if (type == QEvent::MouseButtonRelease)
        mouse_up(mouse);
    else
        mouse_move(mouse);
}

// Turning the wheel towards the user enlarges, in line with Page Down. A zero delta, as from a
// purely sideways wheel, changes nothing.
void DiagramWindow::screen_wheel(int delta) {
    if (delta < 0)
        zoom_in();
    else if (delta > 0)
        zoom_out();
}

} // namespace ostreva
