/*
 * Runs the window of the Piper diagram: it builds the option panel, draws through the shared
 * drawing code, and turns mouse and key events into edits of the open document. A redraw is asked
 * for with X_graphe; ready_to_draw checks the fields and freezes the options in m_drawing, which
 * traite_canvas then uses. A screen drawing also renews what the mouse handlers rely on: the label
 * tables, the choice on screen, the sample counts, the zone mask and the followed row. Edits go
 * through the session, which is then marked modified. build_options has to run before anything
 * that touches the controls, and open_piper prepares the window each time it is shown.
 */
#include "ui/diagrams/piper_window.h"

#include "core/analysis_table.h"
#include "core/text.h"
#include "core/user_dialogs.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/legend_layout.h"
#include "diagrams/framework/style_table.h"
#include "store/settings_store.h"
#include "tools/group_undo.h"
#include "ui/diagrams/piper_options.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/table_host.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace ostreva {

namespace {

constexpr int k_built_panel_width = 250;
constexpr int k_wide_panel_width = 500;
constexpr int k_field_width = 38;
const QString k_default_title = QStringLiteral("Ostreva de Piper");
// The data file has no place for it, so the choice is the user's, kept with the program.
constexpr SettingKey k_graduations_setting{"graduations_piper", "false"};
constexpr SettingKey k_placement_setting{"placement_auto_piper", "false"};
constexpr int k_ungrouped_question_text = 1154;
constexpr int k_ungrouped_operation_text = 1155;

} // namespace

// The steps at the end depend on each other: the default title has to be in the document before
// show_titles copies it into the field, and register_help_lines needs the buttons and m_options
// that build_options creates.
PiperWindow::PiperWindow(TableHost& host, DocumentSession& session, DrawingSize& size,
                         QWidget* parent)
    : DiagramWindow(size, host.captions(), parent), m_host(host), m_session(session),
      m_controls(captions(), k_field_width, this, true) {
    setObjectName(QStringLiteral("TForm3"));
    m_choose_colour = colour_dialog_chooser(this);
    // The group window is built on the first request and reused afterwards, so each request has to
    // be prepared before exec. The result tells whether the user changed the groups, which
    // after_group_choice needs.
    m_choose_group = [this](const GroupChoiceRequest& request) {
        if (m_group_window == nullptr)
            m_group_window = new GroupChoiceWindow(m_host, m_session, this);
        m_group_window->prepare(request);
        if (m_beside_table) {
            // Beside the table the dialog sits at the foot of the option panel, off the table.
            const QPoint foot = m_panel->mapToGlobal(QPoint(0, m_panel->height()));
            // The window's bottom edge is put on the panel's bottom edge: with the foot at y = 900
            // and a window 300 high, its top goes to 700 - 100 = 600.
            m_group_window->move(foot.x(), foot.y() - m_group_window->height());
        }
        m_group_window->exec();
        return m_group_window->changed();
    };
    m_session.change_settings([](Document& document) {
        if (document.piper.title.empty())
            document.piper.title = k_default_title.toStdString();
    });
    build_options();
    register_help_lines();
    m_options->show_titles();
    follow_session(m_session, QStringLiteral(" P i p e r  "));
}

PiperWindow::~PiperWindow() = default;

// Fills the option column from top to bottom in the order of the addWidget calls. The panel is
// looked up by its object name and may be absent, so its width is set only when it was found.
void PiperWindow::build_options() {
    m_panel = findChild<QWidget*>(QStringLiteral("Panel1"));
    if (m_panel != nullptr)
        m_panel->setFixedWidth(k_built_panel_width);
    m_built_panel_width = k_built_panel_width;

    QVBoxLayout* layout = option_column();
    QWidget* content = layout->parentWidget();
    layout->addWidget(build_mouse_box());
    m_options = new PiperOptionBoxes(m_session, m_controls, captions(), this);
    connect(m_options, &PiperOptionBoxes::redraw_asked, this, [this] { X_graphe('E'); });
    // Both choices hold for every file: the data file has no room for them.
    const SettingsLines settings = read_settings_lines(settings_file(m_host.folders()));
    // Each box is set from its stored setting, where only the text "true" checks it. The handler
    // is tied to clicked, which setChecked does not emit, so loading a value does not write it
    // back.
    for (const auto& [check, key] :
         {std::pair{m_options->graduations_check(), k_graduations_setting},
          std::pair{m_options->placement_check(), k_placement_setting}}) {
        check->setChecked(setting_value(settings, key, m_host.folders()) == "true");
        // The key is copied into the handler, which outlives this loop. The file is written at
        // each click; if that fails, the user gets the message and the box keeps its new state.
        connect(check, &QCheckBox::clicked, this, [this, key = key](bool checked) {
            if (const FileError error = ecrire_parametre(settings_file(m_host.folders()), key,
                                                         checked ? "true" : "false"))
                m_host.dialogs().inform(error.message);
        });
    }
    for (QWidget* box : m_options->boxes())
        layout->addWidget(box);
    layout->addWidget(build_style_box());

    Memo1 = new QPlainTextEdit(content);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setFixedHeight(Memo1->fontMetrics().height() * 5 + 8);
    // The help text goes into Memo1, so this first call has to come after Memo1 is created.
    show_help(std::vector<int>{304, 305, 306});
    layout->addWidget(Memo1);

    Button7 = m_controls.make_button("Button7", 439, content, true);
    connect(Button7, &QPushButton::clicked, this, [this] { Q_EMIT side_by_side_requested(); });
    Quitter_Button7 = m_controls.make_button("Quitter_Button7", 440, content);
    connect_quit(Quitter_Button7);
    auto* last_row = row_layout();
    last_row->addWidget(Button7, 1);
    last_row->addWidget(Quitter_Button7);
    layout->addLayout(last_row);
    layout->addStretch(1);

    if (QPushButton* valider = common_button(QStringLiteral("Valider")))
        connect(valider, &QPushButton::clicked, this, &PiperWindow::restore_panel_width);
}

// The five buttons form one exclusive group. Each is registered under the number of its
// PiperMouseMode, so a click's id can be cast straight back to the mode; a new button needs a mode
// of its own.
QWidget* PiperWindow::build_mouse_box() {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("Panel_souris"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(1);
    m_mouse_buttons = new QButtonGroup(box);
    m_mouse_buttons->setExclusive(true);
    const auto add = [&](QToolButton*& button, const char* name, int caption, const QString& suffix,
                         PiperMouseMode mode) {
        button = new QToolButton(box);
        button->setObjectName(QString::fromLatin1(name));
        button->setCheckable(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        captions().add(button, caption, {}, suffix);
        m_mouse_buttons->addButton(button, static_cast<int>(mode));
        layout->addWidget(button);
    };
    add(SpeedButton1, "SpeedButton1", 435, {}, PiperMouseMode::drawing);
    add(SpeedButton2, "SpeedButton2", 436, {}, PiperMouseMode::legend);
    add(SpeedButton3, "SpeedButton3", 437, {}, PiperMouseMode::labels);
    // the second label button puts the labels back: its caption says so with a return arrow
    add(SpeedButton4, "SpeedButton4", 437, QStringLiteral("  \u21BA"),
        PiperMouseMode::reset_labels);
    add(SpeedButton5, "SpeedButton5", 438, {}, PiperMouseMode::assignment);
    SpeedButton1->setChecked(true);
    connect(m_mouse_buttons, &QButtonGroup::idClicked, this,
            [this](int id) { set_mouse_mode(static_cast<PiperMouseMode>(id)); });
    return box;
}

QWidget* PiperWindow::build_style_box() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    Button4 = m_controls.make_button("Button4", 434, box, true);
    connect(Button4, &QPushButton::clicked, this, &PiperWindow::toggle_wide_panel);
    layout->addWidget(Button4);

    // The editor works on the document's style table and group colours in place, and says when
    // it changed them.
    m_session.change_settings([&](Document& document) {
        StringGrid2 = new StyleTableEditor(document.piper.style_table, document.couleurs_groupes,
                                           m_host.dialogs(), StyleTableWindow::piper, box);
    });
    StringGrid2->setMinimumHeight(StringGrid2->verticalHeader()->defaultSectionSize() * 10);
    // The filter is installed here because the table is not in m_help_numbers; without it
    // eventFilter would miss the table's loss of focus, and share_style_table would wait until the
    // window is left.
    StringGrid2->installEventFilter(this);
    // An edit is drawn at once here, but only flagged for the other tables: share_style_table
    // copies it when the focus leaves the table or the user leaves the window.
    connect(StringGrid2, &StyleTableEditor::changed, this, [this] {
        m_styles_changed = true;
        m_session.groups_edited();
        m_session.set_modified(true);
        X_graphe('E');
    });
    connect(StringGrid2, &StyleTableEditor::help_changed, this,
            [this](const QStringList& lines) { show_help(lines); });
    layout->addWidget(StringGrid2);
    return box;
}

// Gathers the help numbers of the window's own controls and of the option boxes in one map, then
// installs this window as event filter on each. A control entered after the last loop would get no
// help.
void PiperWindow::register_help_lines() {
    m_help_numbers[Button4] = {355, 356, 357};
    if (QPushButton* valider = common_button(QStringLiteral("Valider")))
        m_help_numbers[valider] = {358, 359, 360};
    if (QPushButton* minus = common_button(QStringLiteral("Zoom_moins")))
        m_help_numbers[minus] = {361};
    if (QPushButton* plus = common_button(QStringLiteral("Zoom_plus")))
        m_help_numbers[plus] = {362};
    m_help_numbers[option_scroll()] = {372, 373};
    m_help_numbers[Button7] = {696, 697};
    m_help_numbers[SpeedButton5] = {786};
    for (const auto& [control, numbers] : m_options->help_numbers())
        m_help_numbers[control] = numbers;
    for (const auto& [control, numbers] : m_help_numbers)
        control->installEventFilter(this);
}

// Prepares the window for a new showing: state left by an unfinished painting or drag is dropped,
// and the table is refreshed before the drawing reads it.
void PiperWindow::open_piper() {
    size().make_square();
    // The group table of the main window may have changed the legends meanwhile.
    StringGrid2->refresh();
    // The ternary choice is not kept from one opening to the next. The change has to precede
    // apply_choice, which shows the arrangements and title of whatever is chosen.
    if (m_options->current_choice() == PiperChoice::ternary)
        m_options->set_choice(PiperChoice::global);
    m_painting = false;
    end_drag();
    m_options->apply_choice();
    // The counts are cleared so that the test below sees this drawing only. If the drawing is
    // refused, both stay 0 and no question about groups is asked.
    m_screen_samples = {};
    X_graphe('E');
    // A table without groups draws no sample at all: the user is told why, once per opening,
    // and offered to group what has no group yet.
    if (m_screen_samples.drawn == 0 && m_screen_samples.hidden > 0)
        offer_first_group();
}

// Puts the analyses that have no group into group "1" after the user agrees. With no such row, or
// no undo list to record the change, it only tells the user that nothing could be drawn.
void PiperWindow::offer_first_group() {
    const TextGrid& grid = m_session.document().table.grid;
    const int group_column = indice_grid(grid, "Groupe");
    std::vector<int> ungrouped;
    // Row 0 holds the headings, and both bounds are needed because the grid may be shorter than
    // the analysis count: with 5 analyses and 4 grid rows, rows 1 to 3 are read. Without a
    // "Groupe" column the loop does not run.
    for (int row = 1; group_column >= 0 && row <= m_session.document().table.analysis_count &&
                      row < grid.row_count();
         ++row) {
        if (trim_view(grid.cell(row, group_column)).empty())
            ungrouped.push_back(row);
    }
    if (ungrouped.empty() || m_group_undo == nullptr) {
        m_host.dialogs().inform(texte_langue(449));
        return;
    }
    if (!m_host.dialogs().confirm(texte_langue(449) + "\n\n" +
                                  texte_langue(k_ungrouped_question_text)))
        return;
    const bool changed = m_session.change_groups([&](Document& document) {
        GroupChange change(document, texte_langue(k_ungrouped_operation_text));
        for (const int row : ungrouped)
            change.set_group(row, "1");
        GroupUndoRecord record = std::move(change).finish();
        // Whether the record holds anything is read before the move, after which its content can
        // no longer be relied on.
        const bool any = !record.empty();
        m_group_undo->push(std::move(record));
        return any;
    });
    if (!changed)
        return;
    m_session.set_modified(true);
    // The old counts said that nothing was drawn; they are cleared so that they cannot outlast a
    // redraw that is refused.
    m_screen_samples = {};
    X_graphe('E');
}

// Brings the table and titles in line with the document now open. A hidden window is not redrawn,
// since open_piper draws it when it is next shown.
void PiperWindow::document_replaced() {
    StringGrid2->refresh();
    m_options->show_titles();
    // A pending edit belonged to the previous document. Left set, the flag would make the next
    // share_style_table copy the new document's styles over its other tables and mark it modified.
    m_styles_changed = false;
    if (isVisible())
        X_graphe('E');
}

// An empty chooser is ignored, so m_choose_group can be called without a test.
void PiperWindow::set_group_chooser(GroupChooser chooser) {
    if (chooser)
        m_choose_group = std::move(chooser);
}

void PiperWindow::set_colour_chooser(ColourChooser chooser) {
    // The window takes a copy first, because the move in the next line gives the original to the
    // style table.
    m_choose_colour = chooser;
    StringGrid2->set_colour_chooser(std::move(chooser));
}

// The order matters: drawing() reads the fields unchecked, so they are checked first. When a check
// fails the user is told and m_drawing keeps the options of the last accepted drawing.
bool PiperWindow::ready_to_draw() {
    if (!check_number_fields(m_options->number_fields(), m_host.dialogs()))
        return false;
    const Document& document = m_session.document();
    if (const StyleTableRead styles = read_style_table(document.piper.style_table); !styles) {
        m_host.dialogs().inform(styles.error);
        return false;
    }

    m_drawing = m_options->drawing();
    return true;
}

// Draws either the screen or another target such as a picture. Only the screen drawing may touch
// the state used by the mouse, because clicks are matched against the image on screen, whatever
// was exported since.
void PiperWindow::traite_canvas(char mode, QPainter& painter, int height, int width) {
    const Workspace& workspace = m_session.workspace();
    const PiperSource source{workspace.document, workspace.ions, diagram_font(),
                             current_language_texts()};
    if (!drawing_screen()) {
        // a picture or a preview: the point tables stay those of the screen
        const PiperDrawResult result =
            piper_traite_canvas(mode, painter, height, width, source, m_drawing);
        if (!result)
            m_host.dialogs().inform(result.error);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The point tables live in the document's label tables, where the labels are dragged.
    PiperPointTables tables;
    m_session.change_settings(
        [&](Document& document) { tables = document_point_tables(document); });
    const PiperDrawResult result =
        piper_traite_canvas(mode, painter, height, width, source, m_drawing, &tables);
    // The choice is kept as drawn. The option box can show another diagram before the next redraw,
    // and the mouse has to be matched with the points that are visible.
    m_screen_choice = m_drawing.layout.choice;
    m_screen_samples = {result.drawn_samples, result.hidden_samples};
    // The new image carries no painted dots, so the mask starts again empty at the new size; an
    // old mask would select samples in a zone the user no longer sees.
    m_zone = ZoneMask(width, height);
    m_followed_row = 0; // the new image holds no triangle
    // The wait cursor is taken off before any message opens, otherwise it would cover the dialog
    // too.
    QApplication::restoreOverrideCursor();
    if (!result)
        m_host.dialogs().inform(result.error);
    else if (!result.notice.empty())
        m_host.dialogs().inform(result.notice);
}

void PiperWindow::trianguler(int row) {
    QPainter painter;
    if (!painter.begin(&screen_canvas()))
        return;
    // The qualified name picks the free function; unqualified, the call would find this method and
    // recurse.
    ostreva::trianguler(painter, m_session.document(), row);
    painter.end();
    update_screen();
}

void PiperWindow::set_beside_table(bool beside) {
    m_beside_table = beside;
}

// Moves the triangle of the current row on the global diagram. Going from row 3 to row 5 strokes 3
// again, which erases it, then strokes 5; row 0 or one past the last analysis just erases. The
// same row twice returns at once, as a second stroke would remove its triangle.
void PiperWindow::follow_row(int row) {
    if (m_screen_choice != PiperChoice::global || screen_image().isNull() || row == m_followed_row)
        return;
    if (m_followed_row > 0)
        trianguler(m_followed_row); // the second stroke erases the previous triangle
    m_followed_row = 0;
    if (row < 1 || row > analysis_count())
        return;
    trianguler(row);
    m_followed_row = row;
}

int PiperWindow::analysis_count() const {
    return m_session.document().table.analysis_count;
}

// The letter is the one point_le_plus_proche gives, where 'B' stands for the piper_labels_l table.
// The 'L' shown to the user must not be passed here: it would fall to the default and return
// piper_labels_c.
LabelTable& PiperWindow::label_table(Document& document, char letter) {
    switch (letter) {
    case 'A':
        return document.piper_labels_a;
    case 'B':
        return document.piper_labels_l;
    default:
        return document.piper_labels_c;
    }
}

// Painting and right clicks both need analyses, and are refused while the example water types are
// drawn before the samples.
bool PiperWindow::painting_allowed() const {
    return analysis_count() > 0 && !m_options->examples_before();
}

// Each dot goes into the mask and onto the screen image at the same pixel. right_click selects by
// the mask alone, so the two have to stay in step.
void PiperWindow::paint_zone(QPoint pixel) {
    QPainter painter;
    if (!painter.begin(&screen_canvas()))
        return;
    m_zone.paint_dot(pixel.x(), pixel.y());
    colorer_zone_groupe(painter, m_zone, pixel.x(), pixel.y());
    painter.end();
    update_screen();
}

// Choosing the drawing mode redraws, which also clears a painted zone. The reset mode acts once,
// on the click, and stays selected: a left drag then neither scrolls nor moves anything until
// another mode is chosen.
void PiperWindow::set_mouse_mode(PiperMouseMode mode) {
    m_mouse_mode = mode;
    if (QAbstractButton* button = m_mouse_buttons->button(static_cast<int>(mode)))
        button->setChecked(true);
    apply_mode_cursor();
    if (mode == PiperMouseMode::drawing)
        X_graphe('E');
    else if (mode == PiperMouseMode::reset_labels)
        reset_labels();
}

void PiperWindow::apply_mode_cursor() {
    switch (m_mouse_mode) {
    case PiperMouseMode::legend:
        set_drawing_cursor(Qt::SizeAllCursor);
        break;
    case PiperMouseMode::labels:
        set_drawing_cursor(Qt::DragMoveCursor);
        break;
    case PiperMouseMode::assignment:
        set_drawing_cursor(Qt::CrossCursor);
        break;
    default:
        unset_drawing_cursor();
        break;
    }
}

void PiperWindow::alt_cursor(const QKeyEvent* event) {
    // Alt with a button does nothing on the drawing; the cursor tells so while Alt is held
    if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_Alt) {
        set_drawing_cursor(Qt::SizeAllCursor);
    } else if (event->type() == QEvent::KeyRelease) {
        apply_mode_cursor();
    }
}

void PiperWindow::keyPressEvent(QKeyEvent* event) {
    alt_cursor(event);
    DiagramWindow::keyPressEvent(event);
}

void PiperWindow::keyReleaseEvent(QKeyEvent* event) {
    alt_cursor(event);
    DiagramWindow::keyReleaseEvent(event);
}

// Puts each moved label back on its point: one dragged to (150, 60) from a point at (120, 80)
// returns to (120, 80). Labels that were not moved are skipped, so the document is marked modified
// only if something changed.
void PiperWindow::reset_labels() {
    if (!m_host.dialogs().confirm(texte_langue(752)))
        return;
    bool changed = false;
    m_session.change_settings([&](Document& document) {
        for (LabelTable* table : {&label_table(document, 'C'), &label_table(document, 'A'),
                                  &label_table(document, 'B')}) {
            for (LabelEntry& entry : *table) {
                if (!entry.moved)
                    continue;
                entry.moved = false;
                entry.label_x = entry.point_x;
                entry.label_y = entry.point_y;
                changed = true;
            }
        }
    });
    if (changed)
        m_session.set_modified(true);
    X_graphe('E');
}

// The tests go from the most specific press to the plainest: Alt cancels, then Ctrl or the
// assignment mode paints, then the right button opens the group choice, and what remains is a left
// drag.
void PiperWindow::mouse_down(const DiagramMouse& mouse) {
    if (mouse.modifiers & Qt::AltModifier)
        return;
    const bool ctrl = (mouse.modifiers & Qt::ControlModifier) != 0;
    if (ctrl || (mouse.button == Qt::LeftButton && m_mouse_mode == PiperMouseMode::assignment)) {
        if (painting_allowed()) {
            m_painting = true;
            paint_zone(mouse.pixel);
        }
        // The return holds even when painting is not allowed, so that such a press does not start
        // a drag or a group choice instead.
        return;
    }
    if (mouse.button == Qt::RightButton) {
        right_click(mouse);
        return;
    }
    if (mouse.button != Qt::LeftButton)
        return;
    begin_drag(mouse.pixel);
    // The previous press's state is cleared here, before the early return for the other modes;
    // mouse_up reads both values.
    m_drag_moved = false;
    m_picked = {};
    if (m_mouse_mode != PiperMouseMode::labels)
        return;
    const Document& document = m_session.document();
    m_picked = point_le_plus_proche(document.piper_labels_a, document.piper_labels_l,
                                    document.piper_labels_c, m_screen_choice, analysis_count(),
                                    mouse.pixel.x(), mouse.pixel.y(), true, screen_image().width());
    if (m_picked.row <= 0)
        return;
    const TextGrid& grid = document.table.grid;
    const int name_column = indice_grid(grid, "Nom");
    // Only the hint uses 'L'. m_picked keeps its 'B', which mouse_up needs to find the right label
    // table.
    const char letter = m_picked.letter == 'B' ? 'L' : m_picked.letter;
    show_hint(QString(QLatin1Char(letter)) + QLatin1Char(' ') +
              qt_text(trim(grid.cell(m_picked.row, 0))) + QLatin1Char(' ') +
              (name_column >= 0 ? qt_text(grid.cell(m_picked.row, name_column)) : QString()));
}

// Continues whichever action mouse_down started: painting first, otherwise a drag. In the legend
// and label modes it only notes that the mouse moved; the edit is made in mouse_up.
void PiperWindow::mouse_move(const DiagramMouse& mouse) {
    QWidget* image = findChild<QWidget*>(QStringLiteral("Image1"));
    // The image's help is written only when another control's help was shown last, not at each
    // movement.
    if (m_help_shown_for != image) {
        show_help(std::vector<int>{351, 352, 353});
        m_help_shown_for = image;
    }
    if (m_painting && (mouse.buttons & (Qt::LeftButton | Qt::RightButton))) {
        paint_zone(mouse.pixel);
        return;
    }
    const std::optional<QPoint> moved = drag_offset(mouse);
    if (!moved)
        return;
    if (!moved->isNull())
        m_drag_moved = true;
    if (m_mouse_mode != PiperMouseMode::drawing || !m_drag_moved)
        return;
    // the point grabbed stays under the mouse: the image moves by what the mouse did
    scroll_view_by(*moved);
}

// Ends the action begun in mouse_down. Painting stops without a redraw, which would wipe the zone
// just painted before a right click could use it.
void PiperWindow::mouse_up(const DiagramMouse& mouse) {
    apply_mode_cursor();
    if (m_painting) {
        m_painting = false;
        return;
    }
    if (!dragging() || mouse.button != Qt::LeftButton)
        return;
    end_drag();
    hide_hint();
    const NearestPoint picked = std::exchange(m_picked, NearestPoint{});
    const DrawingFrame frame{screen_image().width(), screen_image().height()};
    // The position is held inside the drawing, so a legend or label released beyond the edge can
    // still be grabbed.
    const QPoint inside = keep_inside_drawing({mouse.x, mouse.y}, frame);
    // The legend goes where the button is released, even after a click without movement, whereas a
    // label needs a real drag so that a click to read its hint leaves it in place.
    if (m_mouse_mode == PiperMouseMode::legend) {
        m_options->set_legend_position(inside);
        X_graphe('E');
    } else if (m_mouse_mode == PiperMouseMode::labels && m_drag_moved && picked.row > 0) {
        bool moved = false;
        m_session.change_settings([&](Document& document) {
            LabelTable& table = label_table(document, picked.letter);
            // A label table can be shorter than the list of analyses: with 10 entries the last
            // usable row is 9, and row 10 is refused. Nothing is then marked modified or redrawn.
            if (picked.row >= static_cast<int>(table.size()))
                return;
            LabelEntry& entry = table[static_cast<std::size_t>(picked.row)];
            entry.moved = true;
            entry.label_x = inside.x();
            entry.label_y = inside.y();
            moved = true;
        });
        if (!moved)
            return;
        m_session.set_modified(true);
        X_graphe('E');
    }
}

// Asks for a group for the samples in the painted zone or, when nothing is painted, for the sample
// nearest to the click. The message about missing labels is only a notice; the choice goes on
// after it.
void PiperWindow::right_click(const DiagramMouse& mouse) {
    if (!painting_allowed())
        return;
    if (m_options->sample_label() == SampleLabel::none)
        m_host.dialogs().inform(texte_langue(354));
    const Document& document = m_session.document();
    GroupChoiceRequest request;
    request.diagram = ChoiceDiagram::piper;
    request.styles = document.piper.style_table;
    if (!m_zone.empty()) {
        const PlottedPoints points = plotted_points(document, m_screen_choice);
        // Index 0 of the points is not a sample, hence the - 1: with 12 analyses and 11 entries
        // the last row tested is 10.
        const int last = std::min(analysis_count(), static_cast<int>(points.size()) - 1);
        for (int row = 1; row <= last; ++row) {
            // A sample has several points on the diagram; one of them inside the zone is enough to
            // select it, and any_of keeps it from being listed twice.
            const auto& row_points = points[static_cast<std::size_t>(row)];
            if (std::any_of(row_points.begin(), row_points.end(),
                            [this](QPoint p) { return m_zone.contains(p); }))
                request.rows.push_back(row);
        }
        request.selection = true;
        after_group_choice(m_choose_group(request));
        return;
    }
    const NearestPoint nearest = point_le_plus_proche(
        document.piper_labels_a, document.piper_labels_l, document.piper_labels_c, m_screen_choice,
        analysis_count(), mouse.pixel.x(), mouse.pixel.y(), false, screen_image().width());
    if (nearest.row <= 0)
        return;
    m_session.ask_current_row(nearest.row);
    const TextGrid& table = document.table.grid;
    const int name_column = indice_grid(table, "Nom");
    const int balance_column = indice_grid(table, "Balance");
    show_hint(QString::number(nearest.row) + QStringLiteral(" : ") +
              (name_column >= 0 ? qt_text(table.cell(nearest.row, name_column)) : QString()) +
              QLatin1Char(' ') +
              (balance_column >= 0 ? qt_text(table.cell(nearest.row, balance_column)) : QString()));
    // If this row's triangle is already drawn, the call returns at once, so it is not erased by a
    // second stroke.
    follow_row(nearest.row);
    request.rows = {nearest.row};
    request.letter = nearest.letter == 'B' ? 'L' : nearest.letter;
    after_group_choice(m_choose_group(request));
}

// The redraw comes even when the user changed nothing, because it also removes the painted zone
// and the triangle from the image.
void PiperWindow::after_group_choice(bool changed) {
    hide_hint();
    // The group choice window has announced what it changed in the table.
    if (changed)
        m_session.set_modified(true);
    X_graphe('E');
}

// A refused choice leaves everything as it was. Without redraw the new colour waits for the next
// drawing, which is how eventFilter treats the circle panel.
void PiperWindow::choose_panel_colour(QLabel* panel, bool redraw) {
    if (!ask_panel_colour(panel, m_choose_colour))
        return;
    if (redraw)
        X_graphe('E');
}

// Carries edited styles over to the xy table and the legends to the document's groups. The flag
// makes this happen once per series of edits: losing the focus and then leaving the window copies
// only the first time.
void PiperWindow::share_style_table() {
    if (!m_styles_changed)
        return;
    m_styles_changed = false;
    m_session.change_groups([](Document& document) {
        copy_style_table(document.piper.style_table, document.xy.style_table);
        copy_style_legends(document.piper.style_table, document.groups);
    });
    m_session.set_modified(true);
}

void PiperWindow::leaving_for_table() {
    share_style_table();
    m_painting = false;
    // The mode is set directly instead of through set_mouse_mode, which would redraw a window
    // being left. setChecked does not emit idClicked, so the button brings no redraw either.
    m_mouse_mode = PiperMouseMode::drawing;
    SpeedButton1->setChecked(true);
    apply_mode_cursor();
}

void PiperWindow::toggle_wide_panel() {
    m_wide_panel = !m_wide_panel;
    if (m_panel != nullptr)
        m_panel->setFixedWidth(m_wide_panel ? k_wide_panel_width : m_built_panel_width);
}

// Sets m_wide_panel back as well as the width, so that the next press of Button4 widens the panel
// again.
void PiperWindow::restore_panel_width() {
    m_wide_panel = false;
    if (m_panel != nullptr)
        m_panel->setFixedWidth(m_built_panel_width);
}

// Free text has no language numbers to remember, so the list is emptied; after a language change
// retranslate_help then falls back to the general help.
void PiperWindow::show_help(const QStringList& lines) {
    m_help_shown.clear();
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
}

void PiperWindow::show_help(const std::vector<int>& numbers) {
    QStringList lines;
    for (const int number : numbers)
        lines << qt_text(texte_langue(number));
    show_help(lines);
    // Set after the call above, which empties m_help_shown.
    m_help_shown = numbers;
}

void PiperWindow::retranslate_help() {
    // The conditional yields a copy of the list. Passed by reference, m_help_shown would be
    // emptied by show_help before being stored again, and the next language change would lose the
    // current help.
    show_help(m_help_shown.empty() ? std::vector<int>{304, 305, 306} : m_help_shown);
}

// Watches the controls for help, keys, focus and colour clicks. Events go on to the base class,
// except a right press on a colour panel, which is used up here.
bool PiperWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        if (const auto help = m_help_numbers.find(watched); help != m_help_numbers.end()) {
            show_help(help->second);
            m_help_shown_for = watched;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Keys pressed while a control has the focus reach that control first, so the Alt cursor
        // is handled here as well as in keyPressEvent and keyReleaseEvent.
        alt_cursor(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::FocusOut:
        if (watched == StringGrid2)
            share_style_table();
        break;
    case QEvent::MouseButtonPress:
        if ((watched == m_options->font_colour_panel() ||
             watched == m_options->circle_colour_panel()) &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            choose_panel_colour(static_cast<QLabel*>(watched),
                                watched == m_options->font_colour_panel());
            return true;
        }
        break;
    default:
        break;
    }
    return DiagramWindow::eventFilter(watched, event);
}

} // namespace ostreva
