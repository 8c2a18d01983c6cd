#pragma once

#include "diagrams/framework/drawing_size.h"
#include "diagrams/framework/picture_export.h"

#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QKeyEvent;
class QMouseEvent;
class QLabel;
class QPainter;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ostreva {

class CaptionRegistry;
class DocumentSession;
class ExportWindow;
class ScreenImage;

/// A mouse event on the screen drawing, in thousandths of the drawing width.
struct DiagramMouse {
    int x = 0;    // thousandths of the width, from the left edge of the drawing
    int y = 0;    // thousandths of the width, from the top edge of the drawing
    QPoint pixel; // the same point in pixels of the screen image
    Qt::MouseButton button = Qt::NoButton; // the button that changed (none on a move)
    Qt::MouseButtons buttons;              // the buttons held
    Qt::KeyboardModifiers modifiers;
};

/// The part every diagram window shares: a page of the main window's stacked widget with the
/// screen drawing in a scroll area, the common buttons and keys, zoom and the picture export.
/// A diagram supplies `traite_canvas`, the one routine that draws it on any surface.
class DiagramWindow : public QWidget {
    Q_OBJECT

public:
    /// Chooses a font, starting from the current one; nullopt when the user cancels.
    using FontChooser = std::function<std::optional<QFont>(const QFont& current, QWidget* parent)>;

    /// A page drawing at the shared size; captions of the diagram's own register in captions.
    DiagramWindow(DrawingSize& size, CaptionRegistry& captions, QWidget* parent = nullptr);
    ~DiagramWindow() override;

    /// Draws the whole diagram on painter, whose surface is width × height pixels: mode 'E' the
    /// screen and the export preview, 'C' the clipboard, 'F' a file.
    virtual void traite_canvas(char mode, QPainter& painter, int height, int width) = 0;
    /// Which reference width the diagram's exported picture takes.
    virtual ExportAspect export_aspect() const { return ExportAspect::square; }
    /// Checks the options before any drawing (screen or picture) and tells the user what is
    /// wrong; false keeps the screen as it was and exports nothing.
    virtual bool ready_to_draw() { return true; }

    /// With 'E', rebuilds the screen image at the shared size, white, and draws it; other modes
    /// are the export's and do nothing here.
    void X_graphe(char mode);
    /// The diagram drawn in mode on any surface, for the picture export.
    DrawRoutine drawing(char mode);

    /// The shared drawing size.
    const DrawingSize& drawing_size() const { return m_size; }
    /// The screen image as last drawn (and painted on by the mouse work since).
    const QImage& screen_image() const { return m_screen; }
    /// The font chosen with "Fonte" (face and style; the drawing sets heights).
    QFont diagram_font() const;

    /// The window the "Presse papier" and "Enregistrer l'image" buttons open.
    void set_export_window(ExportWindow* window);
    /// Replaces the font dialog of "Fonte" (tests choose without a dialog).
    void set_font_chooser(FontChooser chooser);
    /// Whether the mouse wheel zooms (the main window's "Zoom par molette").
    void set_wheel_zoom(bool on) { m_wheel_zoom = on; }

    /// Zooms the shared drawing out until it fits the page's view of it, silently stopping where
    /// zooming out is refused, and redraws; true when the size changed.
    bool fit_drawing_to_view();
    /// Zooms in and redraws; false, with the warning sound, when refused.
    bool zoom_in();
    /// Zooms out and redraws; false, with the warning sound, when refused.
    bool zoom_out();

    /// Shows a text in the small hint panel that follows the mouse.
    void show_hint(const QString& text);
    /// Hides the hint panel.
    void hide_hint();
    /// The hint panel.
    QLabel* hint_panel() const { return m_hint; }

    /// The common button of that objectName, null for any other name.
    QPushButton* common_button(const QString& name) const;

    /// Shows the document's own settings again and redraws when shown: another document took
    /// the place of the old one (a read, an append, a backup).
    virtual void document_replaced() {}
    /// The caption names the data file: the diagram's title, then "(file_name)".
    void set_caption(const QString& file_name);
    /// Whether the page is shown beside the table ("Tableau et diagramme").
    virtual void set_beside_table(bool beside) { (void)beside; }
    /// Beside the table, the page follows the table's current row (table row 1..N).
    virtual void follow_row(int row) { (void)row; }

Q_SIGNALS:
    /// "Tableau" or Escape: the table takes the page's place again.
    void back_to_table();
    /// The page's "Quitter": the program is to end as with the main window's.
    void quit_requested();
    /// The page asks to be shown beside the table ("Tableau et diagramme").
    void side_by_side_requested();
    /// A zoom was refused at its limit.
    void zoom_refused();
    /// The mouse is at (x, y) on the drawing, thousandths of the drawing width.
    void mouse_position(int x, int y);

protected:
    /// The shared drawing size, for windows that square it, reset it or apply a format.
    DrawingSize& size() { return m_size; }
    /// The registry the diagram's numbered captions go into.
    CaptionRegistry& captions() { return m_captions; }
    /// The screen image, for mouse work that paints on it until the next redraw.
    QImage& screen_canvas() { return m_screen; }
    /// Shows the screen image again after mouse work painted on it.
    void update_screen();
    /// Scrolls the view of the drawing back by moved pixels, as when the drawing is dragged.
    void scroll_view_by(QPoint moved);
    /// Starts a drag of the drawing at pixel of the screen image; the hand closes over it.
    void begin_drag(QPoint pixel);
    /// The pixels of the screen image the mouse moved since `begin_drag`, while the drag goes on
    /// and the left button is held; nullopt otherwise.
    std::optional<QPoint> drag_offset(const DiagramMouse& mouse) const;
    /// While a drag goes on, scrolls the view by two thirds of the mouse's way since
    /// `begin_drag`, in thousandths of the drawing: the damped drag of the curve pages.
    void damped_drag(const DiagramMouse& mouse);
    /// True from `begin_drag` until `end_drag` or the return to the table.
    bool dragging() const { return m_dragging; }
    /// Ends the drag; the cursor over the drawing stays as it is.
    void end_drag() { m_dragging = false; }
    /// The cursor over the screen drawing.
    void set_drawing_cursor(Qt::CursorShape shape);
    /// The screen drawing shows the page's cursor again.
    void unset_drawing_cursor();
    /// True while `traite_canvas` draws the screen image (not a preview or a picture): only
    /// then may the drawing record where it put the points.
    bool drawing_screen() const { return m_drawing_screen; }
    /// Puts a control of the diagram's own into the option panel, below the common buttons.
    void add_option(QWidget* control);
    /// The scrolling column for the diagram's own options below the common buttons, made on the
    /// first call and given the option panel's remaining height: the layout of its content
    /// widget, to which the diagram adds its boxes.
    QVBoxLayout* option_column();
    /// The scroll area of the option column; null before `option_column` made it.
    QScrollArea* option_scroll() const { return m_option_scroll; }
    /// The scroll area that shows the screen drawing.
    QScrollArea* drawing_scroll() const { return m_scroll; }
    /// The option panel `Panel1` beside the drawing.
    QWidget* option_panel() const { return m_options; }

    /// Follows the session: the caption (title, then the file name in brackets) names the
    /// data file shown, and `document_replaced` runs after each new document.
    void follow_session(DocumentSession& session, const QString& caption_title);
    /// The button ends the program through `quit_requested`.
    void connect_quit(QPushButton* button);

    /// Called before the table comes back (Schoeller, Stiff and Stabler reset the size there).
    virtual void leaving_for_table() {}
    /// Whether Page Up, Page Down, F4, Alt with an arrow and the wheel work on the page; false
    /// leaves Escape its only key.
    virtual bool common_keys() const { return true; }
    /// Mouse work of the diagram; positions are relative to the drawing.
    virtual void mouse_down(const DiagramMouse& mouse);
    /// Mouse work of the diagram; positions are relative to the drawing.
    virtual void mouse_move(const DiagramMouse& mouse);
    /// Mouse work of the diagram; positions are relative to the drawing.
    virtual void mouse_up(const DiagramMouse& mouse);

    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ScreenImage;

    bool handle_key(QKeyEvent* event);
    void go_back_to_table();
    void choose_font();
    void open_export(char mode);
    void screen_mouse(QEvent::Type type, QMouseEvent* event);
    void screen_wheel(int delta);

    DrawingSize& m_size;
    CaptionRegistry& m_captions;
    QString m_caption_title;
    QImage m_screen;
    FontChooser m_font_chooser;
    QPointer<ExportWindow> m_export_window;
    bool m_wheel_zoom = false;
    bool m_drawing_screen = false;
    bool m_dragging = false;
    QPoint m_drag_start; // pixels of the screen image

    QScrollArea* m_scroll = nullptr;
    ScreenImage* Image1 = nullptr; // the screen drawing
    QLabel* Label1 = nullptr;      // hidden: mouse x in thousandths
    QLabel* Label2 = nullptr;      // hidden: mouse y in thousandths
    QLabel* m_hint = nullptr;      // hidden hint panel following the mouse
    QWidget* m_options = nullptr;  // the option panel beside the drawing
    QVBoxLayout* m_options_layout = nullptr;
    QScrollArea* m_option_scroll = nullptr;   // the diagram's own options, scrolling
    QVBoxLayout* m_option_column = nullptr;   // their layout
    QPushButton* Valider = nullptr;           // redraw
    QPushButton* Zoom_plus = nullptr;         // "+"
    QPushButton* Zoom_moins = nullptr;        // "-"
    QPushButton* Presse_papier = nullptr;     // export to the clipboard
    QPushButton* Enregistrer_image = nullptr; // export to a file
    QPushButton* Imprimer = nullptr;          // hidden: printing is not offered
    QPushButton* Fonte = nullptr;             // the diagram's font, its name as caption
    QPushButton* Tableau = nullptr;           // back to the table
};

} // namespace ostreva
