/*
 * Runs the Schoeller-Berkaloff diagram window: its option column, the slot style table, the
 * floating pattern chooser and the curve marking done with the mouse. User edits end in
 * X_graphe('E'); ready_to_draw turns the fields into m_drawing, and traite_canvas hands that to
 * the drawing code, so the options must have been accepted before a canvas is drawn.
 * SlotStyleTable writes straight into the document's style grid and reports back through
 * callbacks. A screen drawing also fills m_points, indexed by table row, from which mouse_down
 * finds the nearest curve. Two numberings meet here: slots count from 1 and are stored at slot -
 * 1, while each slot's row field points into the analysis table.
 */
#include "ui/diagrams/schoeller_window.h"

#include "core/analysis_table.h"
#include "core/numbers.h"
#include "core/table_flags.h"
#include "core/text.h"
#include "core/user_dialogs.h"
#include "diagrams/framework/colours.h"
#include "diagrams/framework/geometry.h"
#include "diagrams/schoeller/geometry.h"
#include "store/settings_store.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/program_language.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/table_headings.h"
#include "ui/kit/table_host.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace ostreva {

namespace {

constexpr int k_panel_width = 240;
constexpr int k_field_width = 52;
// One heading row plus one row for each slot, so a table row number is also the slot number.
constexpr int k_style_rows = k_schoeller_slots + 1;
constexpr int k_style_columns = 4;
constexpr int k_colour_column = 0;
constexpr int k_row_column = 1;
constexpr int k_pattern_column = 2;
// The chooser offers the patterns 1 to 14 in order; eventFilter relies on that to turn a list row
// into a pattern number.
constexpr int k_chooser_patterns = 14;
const QColor k_chooser_colour(150, 150, 200);

constexpr int k_no_slot_text = 550;
// The hint naming the curve found stands still in the view's lower right corner.
constexpr int k_hint_width = 120;
constexpr int k_hint_height = 15;
// Both distances run from the view's far edges to the label's top left corner: in a view of 800 by
// 600 the hint stands at (500, 560).
constexpr int k_hint_from_right = 300;
constexpr int k_hint_from_bottom = 40;
// "placement automatique" and its help line, the Piper page's texts.
constexpr int k_placement_text = 1156;
constexpr int k_placement_help_text = 1157;
constexpr SettingKey k_placement_setting{"placement_auto_schoeller", "false"};

// A picture of a line pattern for the chooser, drawn with the marks and line styles the
// diagram draws its "tirets" with, at the size of a list item.
QPixmap pattern_picture(int pattern) {
    constexpr int width = 60;
    constexpr int height = 14;
    QPixmap picture(width, height);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setBrush(Qt::NoBrush);
    const int y = height / 2;
    // No mark at position 0 means the pattern is a plain line style, and motif_line gives its
    // index in the table below. That index has to stay within 0 to 4.
    if (!motif_mark(pattern, 0)) {
        static constexpr std::array<Qt::PenStyle, 5> styles = {
            Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
        QPen pen(Qt::black);
        pen.setStyle(styles[static_cast<std::size_t>(motif_line(pattern))]);
        painter.setPen(pen);
        painter.drawLine(2, y, width - 3, y);
        return picture;
    }
    painter.setPen(QPen(Qt::black));
    // Half sizes in pixels. A large mark reaches 3 above and below y = 7, so it covers 4 to 10 and
    // stays inside the 14 pixel height.
    constexpr int small = 1;
    constexpr int large = 3;
    // The ends are pulled in to x = 4 and x = 55 so that a large mark at either end is not cut by
    // the picture's edge.
    const std::vector<MotifPoint> positions = motif_positions({4, y}, {width - 5, y}, 9);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // The mark is asked for by position, since a pattern may change marks along the line; a
        // position without one is left blank.
        const std::optional<MotifMark> mark = motif_mark(pattern, static_cast<int>(i));
        const QPoint at(positions[i].x, positions[i].y);
        if (!mark)
            continue;
        switch (*mark) {
        case MotifMark::small_square:
            painter.drawRect(at.x() - small, at.y() - small, 2 * small, 2 * small);
            break;
        case MotifMark::large_square:
            painter.drawRect(at.x() - large, at.y() - large, 2 * large, 2 * large);
            break;
        case MotifMark::circle:
            painter.drawEllipse(at, large, large);
            break;
        case MotifMark::cross:
            painter.drawLine(at.x() - large, at.y(), at.x() + large, at.y());
            painter.drawLine(at.x(), at.y() - large, at.x(), at.y() + large);
            break;
        case MotifMark::triangle:
            painter.drawPolygon(
                QPolygon({QPoint(at.x() - large, at.y() - large),
                          QPoint(at.x() + large, at.y() - large), QPoint(at.x(), at.y() + large)}));
            break;
        }
    }
    return picture;
}

} // namespace

// The slot style table `StringGrid1`, editing the document's grid in place: row 0 is the fixed
// heading row, column 0 is painted in the slot's colour and column "n" is written by the
// drawing only.
class SlotStyleTable final : public QTableWidget {
public:
    SlotStyleTable(TextGrid& grid, UserDialogs& dialogs, QWidget* parent)
        : QTableWidget(parent), m_grid(grid), m_dialogs(dialogs),
          m_choose_colour(colour_dialog_chooser(this)) {
        setObjectName(QStringLiteral("StringGrid1"));
        set_style_grid_look(*this);
        // Connected before the first refresh, which is harmless because m_updating makes
        // cell_edited ignore the signals that filling the cells sends out.
        connect(this, &QTableWidget::itemChanged, this,
                [this](QTableWidgetItem* item) { cell_edited(item); });
        refresh();
    }

    // The owner sets these three callbacks after construction; an unset one is skipped.
    std::function<void(bool redraw)> on_changed; // an accepted edit, and whether to redraw
    std::function<void()> on_pattern_right_click;
    std::function<void()> on_other_right_click;

    void set_colour_chooser(ColourChooser chooser) { m_choose_colour = std::move(chooser); }

    // Fills the widget again from the grid, for instance after a document change or in a new
    // language. The previous value of m_updating is put back rather than false, so a call nested
    // in another fill does not end the outer one's protection.
    void refresh() {
        const bool was_updating = std::exchange(m_updating, true);
        // A grid smaller than expected gives a smaller table, which is why the other methods test
        // the row and column counts before they touch a cell. Rows or columns beyond the limits
        // stay in the grid unseen.
        setRowCount(std::min(m_grid.row_count(), k_style_rows));
        setColumnCount(std::min(m_grid.col_count(), k_style_columns));
        for (int r = 0; r < rowCount(); ++r)
            for (int c = 0; c < columnCount(); ++c)
                show_cell(r, c);
        // Comes after the cells are filled, because the widths are measured from the heading
        // items.
        fit_columns();
        m_updating = was_updating;
    }

    // The drawing wrote each slot's row into "n".
    void show_rows() {
        const bool was_updating = std::exchange(m_updating, true);
        if (columnCount() > k_row_column)
            for (int r = 1; r < rowCount(); ++r)
                show_cell(r, k_row_column);
        m_updating = was_updating;
    }

    // Asks for a colour, starting from the one the slot shows now, and stores it in the cell as a
    // decimal number. The heading row, a missing chooser and a cancelled dialog leave the grid
    // untouched and return false.
    bool choose_colour(int row) {
        if (row < 1 || row >= rowCount() || !m_choose_colour)
            return false;
        const std::optional<Colour> chosen = m_choose_colour(slot_colour(row));
        if (!chosen)
            return false;
        set_text(row, k_colour_column, std::to_string(*chosen));
        notify(true);
        return true;
    }

    // Stores a pattern number in the slot's row and redraws. It silently does nothing on the
    // heading row, when there is no current row (-1), or when the grid has no pattern column.
    void set_pattern(int row, int pattern) {
        if (row < 1 || row >= rowCount() || columnCount() <= k_pattern_column)
            return;
        set_text(row, k_pattern_column, std::to_string(pattern));
        notify(true);
    }

    // F9: the single selected cell copied into every row below it, once the user agrees.
    bool copy_current_down() {
        const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
        // The selection must be exactly one cell, because the copy works on the current cell and a
        // wider selection would leave it unclear which value is meant.
        const bool single = ranges.size() == 1 && ranges.front().rowCount() == 1 &&
                            ranges.front().columnCount() == 1;
        const int row = currentRow();
        const int col = currentColumn();
        // The last row is refused as it has nothing below it. With 10 rows and row 2 current, the
        // rows 3 to 9 are overwritten.
        if (!single || row < 1 || row + 1 >= rowCount() || col < 0 || col >= columnCount())
            return false;
        const std::string text = m_grid.cell(row, col);
        // An empty cell can be copied too, which clears the rows below; the question then shows a
        // visible placeholder instead of starting with nothing.
        const std::string shown = trim_view(text).empty() ? std::string("< > ") : text;
        if (!m_dialogs.confirm(shown + texte_langue(303)))
            return false;
        for (int below = row + 1; below < rowCount(); ++below)
            set_text(below, col, text);
        // "n" is written by the drawing: a redraw would take the copy back at once
        notify(col != k_row_column);
        return true;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // While a cell editor is open F9 is not taken as the copy command, since the grid does not
        // yet hold the text being typed. Otherwise the key is consumed even when nothing was
        // copied.
        if (event->key() == Qt::Key_F9 && state() != QAbstractItemView::EditingState) {
            copy_current_down();
            event->accept();
            return;
        }
        QTableWidget::keyPressEvent(event);
    }

    // Handles right presses itself and leaves the other buttons to the base class. A right press
    // therefore does not move the selection, except in the pattern column, where this method moves
    // it on purpose.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::RightButton) {
            QTableWidget::mousePressEvent(event);
            return;
        }
        const QModelIndex index = indexAt(event->position().toPoint());
        event->accept();
        if (index.isValid() && index.column() == k_colour_column) {
            // Closes the pattern chooser, through the owner's callback, before the colour dialog
            // opens.
            if (on_other_right_click)
                on_other_right_click();
            choose_colour(index.row());
        } else if (index.isValid() && index.column() == k_pattern_column) {
            // The chooser writes its pattern into the current row later on, so the row clicked has
            // to become current first. A click on the heading opens or closes the chooser and
            // keeps the current row.
            if (index.row() > 0)
                setCurrentCell(index.row(), index.column());
            if (on_pattern_right_click)
                on_pattern_right_click();
        } else if (on_other_right_click) {
            on_other_right_click();
        }
    }

private:
    // The design widths, or a heading's width in a language that writes it longer.
    void fit_columns() {
        constexpr std::array<int, k_style_columns> widths = {20, 23, 55, 50};
        constexpr int k_cell_padding = 8;
        const QFontMetrics metrics(font());
        for (int c = 0; c < columnCount(); ++c) {
            // A grid without rows has no heading item; the design width is used alone.
            const QTableWidgetItem* heading = item(0, c);
            const int text = heading == nullptr
                                 ? 0
                                 : metrics.horizontalAdvance(heading->text()) + k_cell_padding;
            // A heading 30 pixels wide needs 38 with the padding, so column 1 grows from 23 to 38;
            // a 10 pixel heading needs 18 and the column keeps its 23.
            setColumnWidth(c, std::max(widths[static_cast<std::size_t>(c)], text));
        }
    }

    // Reads the whole grid for a single colour, so a changed cell shows at once. The result is
    // indexed by the row itself, not by row - 1 as the document's numbering slots are, and the
    // caller must pass a row of the table below the heading.
    Colour slot_colour(int row) const {
        // read as the drawing reads it: a cell that is not a colour shows the slot's default
        const SchoellerStylesRead styles = read_slot_styles(m_grid, {});
        return styles.slots[static_cast<std::size_t>(row)].colour;
    }

    // Copies one grid cell into the widget, making the item and its flags on first use. Changing
    // an item sends itemChanged, so callers hold m_updating set around this call.
    void show_cell(int row, int col) {
        QTableWidgetItem* cell = item(row, col);
        if (cell == nullptr) {
            cell = new QTableWidgetItem;
            Qt::ItemFlags flags = Qt::ItemIsEnabled;
            if (row > 0)
                flags |= Qt::ItemIsSelectable;
            // Column "n" can be selected but not edited, as the drawing would overwrite whatever
            // was typed there.
            if (row > 0 && col != k_row_column)
                flags |= Qt::ItemIsEditable;
            cell->setFlags(flags);
            if (row == 0)
                cell->setBackground(palette().button());
            setItem(row, col, cell);
        }
        // The heading row keeps the file's French headings; the window shows them translated.
        cell->setText(row == 0 ? table_heading_text(m_grid.cell(row, col), current_language_texts())
                               : qt_text(m_grid.cell(row, col)));
        if (row > 0 && col == k_colour_column) {
            // the cell is a swatch: its number is seen only while it is edited
            const QColor colour = to_qcolor(slot_colour(row));
            // Text and background share the colour, which hides the number while leaving it in the
            // cell for the editor to open.
            cell->setBackground(colour);
            cell->setForeground(colour);
        }
    }

    void set_text(int row, int col, const std::string& text) {
        // The grid is written first because show_cell takes both the text and the swatch colour
        // back from it.
        m_grid.set(row, col, text);
        const bool was_updating = std::exchange(m_updating, true);
        show_cell(row, col);
        m_updating = was_updating;
    }

    // Takes a user's edit from the widget into the grid. Changes made by the code itself arrive
    // here as well and are turned away by m_updating.
    void cell_edited(QTableWidgetItem* cell) {
        if (m_updating || cell == nullptr || cell->row() < 1 || cell->row() >= rowCount() ||
            cell->column() == k_row_column)
            return;
        const std::string text = cell->text().toStdString();
        // Leaving the editor with the same text is no edit, so the document is not marked as
        // modified.
        if (text == m_grid.cell(cell->row(), cell->column()))
            return;
        set_text(cell->row(), cell->column(), text);
        // a typed cell is read at the next drawing, which says what is wrong with it
        notify(false);
    }

    void notify(bool redraw) {
        if (on_changed)
            on_changed(redraw);
    }

    // A reference into the document, held as long as the table lives: the grid object must outlive
    // the table and stay where it is. When its contents are replaced, refresh brings the cells up
    // to date.
    TextGrid& m_grid;
    UserDialogs& m_dialogs;
    ColourChooser m_choose_colour;
    bool m_updating = false; // the widget is being filled from the grid, not edited
};

SchoellerWindow::SchoellerWindow(TableHost& host, DocumentSession& session, DrawingSize& size,
                                 QWidget* parent)
    : DiagramWindow(size, host.captions(), parent), m_host(host), m_session(session),
      m_controls(captions(), k_field_width, this, true) {
    setObjectName(QStringLiteral("TForm4"));
    // Creates the fields and StringGrid1, which the lines after it and the session callbacks use,
    // so it has to come before Edit6 is filled and before the window follows the session.
    build_options();
    build_pattern_chooser();
    build_hint_panel();
    Edit6->setText(qt_text(m_session.document().schoeller.place_title));
    follow_session(m_session, QStringLiteral(" Schoeller-Berkaloff  "));
}

SchoellerWindow::~SchoellerWindow() = default;

void SchoellerWindow::build_options() {
    m_panel = findChild<QWidget*>(QStringLiteral("Panel1"));
    if (m_panel != nullptr)
        m_panel->setFixedWidth(k_panel_width);

    QVBoxLayout* layout = option_column();
    QWidget* content = layout->parentWidget();
    // These three boxes create the edit fields and CheckBox_vide. They must be built before
    // m_number_fields is filled at the end, since that list copies the pointers.
    layout->addWidget(build_scale_box());
    layout->addWidget(build_display_box());
    layout->addWidget(build_title_box());

    // The style table works on the document's slot styles in place.
    m_session.change_settings([&](Document& document) {
        StringGrid1 = new SlotStyleTable(document.schoeller.style_grid, m_host.dialogs(), content);
    });
    captions().add_hint(StringGrid1, {562});
    StringGrid1->setMinimumHeight(StringGrid1->verticalHeader()->defaultSectionSize() * 10);
    StringGrid1->on_changed = [this](bool redraw) { style_table_changed(redraw); };
    StringGrid1->on_pattern_right_click = [this] { toggle_pattern_chooser(); };
    StringGrid1->on_other_right_click = [this] {
        // The callback is set before build_pattern_chooser has made the panel, hence the test.
        if (Panel3 != nullptr)
            Panel3->hide();
    };
    layout->addWidget(StringGrid1, 1);

    Quitter_Button7 = m_controls.make_button("Quitter_Button7", 440, content);
    connect_quit(Quitter_Button7);
    layout->addWidget(Quitter_Button7);

    // Every number field the drawing reads, with what it holds in the user's words. The scale
    // and the empty-cell value are logarithms' arguments: 0 is not allowed.
    m_number_fields = {
        {Edit1, "Max. de l'échelle (meq/L)", 0, 1e300, NumberRule::above},
        {Edit2, "Min. de l'échelle (meq/L)", 0, 1e300, NumberRule::above},
        {Edit3, "cellule vide (meq)", 0, 1e300, NumberRule::above, CheckBox_vide},
        {Edit8, "écart des tirets", 0, 1000, NumberRule::integer},
        {Edit7, "taille de la légende", 0, 1000, NumberRule::integer},
    };
}

QWidget* SchoellerWindow::build_scale_box() {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("Panel_echelle"));
    auto* layout = new QGridLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setVerticalSpacing(2);
    const QString separator = QString(QLatin1Char(decimal_separator()));

    // The default scale is 0.001 to 300 meq/L, with the decimal sign of the system in the text.
    Edit1 = m_controls.make_edit("Edit1", QStringLiteral("300"), box);
    Edit2 =
        m_controls.make_edit("Edit2", QStringLiteral("0") + separator + QStringLiteral("001"), box);
    layout->addWidget(m_controls.make_label("Label_max", 551, box), 0, 0);
    layout->addWidget(Edit1, 0, 1);
    layout->addWidget(m_controls.make_label("Label_min", 552, box), 1, 0);
    layout->addWidget(Edit2, 1, 1);
    keep_system_separator(Edit1);
    keep_system_separator(Edit2);

    Edit4 = m_controls.make_edit("Edit4", QString(), box);
    Edit5 = m_controls.make_edit("Edit5", QString(), box);
    // These two show the extremes found by the last screen drawing, filled in by show_read_values.
    // They are output and take no part in ready_to_draw.
    for (QLineEdit* read : {Edit4, Edit5}) {
        read->setReadOnly(true);
        read->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    layout->addWidget(m_controls.make_label("Label_lues", 553, box), 2, 0, 1, 2);
    auto* read_row = row_layout();
    read_row->addWidget(Edit4);
    read_row->addWidget(Edit5);
    layout->addLayout(read_row, 3, 0, 1, 2);

    CheckBox_vide = m_controls.make_check("CheckBox_vide", 554, false, box);
    Edit3 =
        m_controls.make_edit("Edit3", QStringLiteral("0") + separator + QStringLiteral("001"), box);
    layout->addWidget(CheckBox_vide, 4, 0);
    layout->addWidget(Edit3, 4, 1);
    // The clicked signal comes from the user's action and not from setChecked, so code that sets a
    // box does not start a drawing.
    connect(CheckBox_vide, &QCheckBox::clicked, this, [this] { X_graphe('E'); });
    connect(Edit3, &QLineEdit::returnPressed, this, [this] { X_graphe('E'); });
    layout->setColumnStretch(0, 1);
    return box;
}

QWidget* SchoellerWindow::build_display_box() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_controls.make_radio_group("RadioGroup2", 555, {416, 417, 418, 419, 556},
                                                  static_cast<int>(SampleLabel::name), RadioGroup2,
                                                  nullptr));
    layout->addWidget(
        m_controls.make_radio_group("RadioGroup3", 0, {406, 557, 408}, 0, RadioGroup3, nullptr));
    // ready_to_draw casts the checked id of RadioGroup2 straight to SampleLabel and passes that of
    // RadioGroup3 to colour_mode_from_index, so the order of the buttons must not change without
    // those two.
    for (QButtonGroup* group : {RadioGroup2, RadioGroup3})
        connect(group, &QButtonGroup::idClicked, this, [this] { X_graphe('E'); });

    auto* pattern_row = row_layout();
    CheckBox1 = m_controls.make_check("CheckBox1", 558, false, box);
    Edit8 = m_controls.make_edit("Edit8", QStringLiteral("15"), box);
    pattern_row->addWidget(CheckBox1);
    pattern_row->addWidget(m_controls.make_label("Label_ecart", 559, box));
    pattern_row->addWidget(Edit8);
    pattern_row->addStretch(1);
    layout->addLayout(pattern_row);
    // With patterns switched off a pattern picked would not show, so the chooser is closed along
    // with them.
    connect(CheckBox1, &QCheckBox::clicked, this, [this](bool ticked) {
        if (!ticked && Panel3 != nullptr)
            Panel3->hide();
        X_graphe('E');
    });
    return box;
}

QWidget* SchoellerWindow::build_title_box() {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("Panel_titres"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);

    auto* title_row = row_layout();
    Titre_CheckBox1 = m_controls.make_check("Titre_CheckBox1", 410, true, box);
    Edit6 = new QLineEdit(box);
    Edit6->setObjectName(QStringLiteral("Edit6"));
    title_row->addWidget(Titre_CheckBox1);
    title_row->addWidget(Edit6, 1);
    layout->addLayout(title_row);
    // textEdited is sent for typing but not for setText. Filling the field from the document in
    // open_schoeller or document_replaced therefore does not mark the document as modified.
    connect(Edit6, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_session.change_settings(
            [&](Document& document) { document.schoeller.place_title = text.toStdString(); });
        m_session.set_modified(true);
    });

    Titre2_CheckBox1 = m_controls.make_check("Titre2_CheckBox1", 560, true, box);
    layout->addWidget(Titre2_CheckBox1);

    auto* legend_row = row_layout();
    Edit7 = m_controls.make_edit("Edit7", QStringLiteral("22"), box);
    CheckBox2 = m_controls.make_check("CheckBox2", 412, true, box);
    legend_row->addWidget(m_controls.make_label("Label_taille", 421, box));
    legend_row->addWidget(Edit7);
    legend_row->addWidget(CheckBox2);
    legend_row->addStretch(1);
    layout->addLayout(legend_row);

    // The choice holds for every file, as the Piper page's: the data file has no room for it.
    CheckBox_placement = m_controls.make_check("CheckBox_placement", k_placement_text, false, box);
    captions().add_hint(CheckBox_placement, {k_placement_help_text});
    layout->addWidget(CheckBox_placement);
    // A setting with a text other than exactly "true" leaves the box unticked. Setting the box
    // here neither writes the setting back nor draws, as the handler below listens to clicks.
    CheckBox_placement->setChecked(
        setting_value(read_settings_lines(settings_file(m_host.folders())), k_placement_setting,
                      m_host.folders()) == "true");
    // A setting that cannot be written is reported, yet the choice still counts for this window
    // and the diagram is drawn again with it.
    connect(CheckBox_placement, &QCheckBox::clicked, this, [this](bool checked) {
        if (const FileError error = ecrire_parametre(
                settings_file(m_host.folders()), k_placement_setting, checked ? "true" : "false"))
            m_host.dialogs().inform(error.message);
        X_graphe('E');
    });
    return box;
}

void SchoellerWindow::build_pattern_chooser() {
    // It floats over the option panel, below "Tableau", rather than taking a place of its own.
    Panel3 = new QGroupBox(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    captions().add(Panel3, 561);
    Panel3->setAutoFillBackground(true);
    QPalette colours = Panel3->palette();
    colours.setColor(QPalette::Window, k_chooser_colour);
    Panel3->setPalette(colours);
    auto* layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(4, 4, 4, 4);
    ListBox1 = new QListWidget(Panel3);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setIconSize(QSize(60, 14));
    // Pattern n becomes list row n - 1, as the list starts at 0.
    for (int pattern = 1; pattern <= k_chooser_patterns; ++pattern) {
        auto* item = new QListWidgetItem(QIcon(pattern_picture(pattern)), QString::number(pattern));
        ListBox1->addItem(item);
    }
    // Mouse events of a list go to its viewport, so the filter has to be installed there rather
    // than on the list itself.
    ListBox1->viewport()->installEventFilter(this);
    layout->addWidget(ListBox1);
    Panel3->setFixedSize(130, 300);
    Panel3->hide();
}

void SchoellerWindow::build_hint_panel() {
    // The label's parent is the scroll area itself and not the drawing inside it, so scrolling the
    // diagram does not carry the hint away.
    m_hint_panel = new QLabel(drawing_scroll());
    m_hint_panel->setObjectName(QStringLiteral("hint_panel"));
    m_hint_panel->setAutoFillBackground(true);
    QPalette colours = m_hint_panel->palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Base));
    m_hint_panel->setPalette(colours);
    m_hint_panel->setMinimumWidth(k_hint_width);
    m_hint_panel->setFixedHeight(k_hint_height);
    m_hint_panel->hide();
}

void SchoellerWindow::place_hint() {
    const QWidget* view = drawing_scroll();
    m_hint_panel->move(view->width() - k_hint_from_right, view->height() - k_hint_from_bottom);
}

// The size is fitted to the new text before the label is placed, and it is raised last so that no
// sibling widget covers it.
void SchoellerWindow::show_curve_hint(const QString& text) {
    m_hint_panel->setText(text);
    m_hint_panel->adjustSize();
    place_hint();
    m_hint_panel->show();
    m_hint_panel->raise();
}

void SchoellerWindow::hide_curve_hint() {
    m_hint_panel->hide();
}

void SchoellerWindow::resizeEvent(QResizeEvent* event) {
    DiagramWindow::resizeEvent(event);
    // The hint is placed from the right and bottom edges, so it has to be moved each time the
    // window changes size, whether it is visible or not.
    place_hint();
}

// Turns a typed point or comma into the system's decimal sign: where that is a comma, "0.5"
// becomes "0,5". Other characters are left for check_number_fields to judge.
void SchoellerWindow::keep_system_separator(QLineEdit* edit) {
    connect(edit, &QLineEdit::textEdited, this, [edit](const QString& text) {
        const QChar separator = QLatin1Char(decimal_separator());
        QString kept = text;
        kept.replace(QLatin1Char('.'), separator).replace(QLatin1Char(','), separator);
        if (kept == text)
            return;
        const int cursor = edit->cursorPosition();
        // setText does not send textEdited, so this handler is not entered again. It does move the
        // cursor to the end, which is why the position is saved before; one character replaces
        // one, so the saved position still fits.
        edit->setText(kept);
        edit->setCursorPosition(cursor);
    });
}

// Entry point for showing the diagram. The numbering is rebuilt and the widgets refilled before
// the drawing, which reads them; the message about missing slots comes last, so the axes are
// already drawn when the user reads it.
void SchoellerWindow::open_schoeller() {
    size().make_square();
    m_session.change_settings([](Document& changed) { rebuild_numbering(changed); });
    const Document& document = m_session.document();
    StringGrid1->refresh();
    Edit6->setText(qt_text(document.schoeller.place_title));
    // A drag left unfinished when the page was last left must not go on with the new drawing.
    end_drag();
    X_graphe('E');
    // A table whose analyses are all without a slot number draws axes only: the user is told
    // why, once per opening.
    const bool any_slot =
        std::any_of(document.schoeller.slots.begin(), document.schoeller.slots.end(),
                    [](const NumberingSlot& slot) { return slot.row > 0; });
    if (document.table.analysis_count > 0 && !any_slot)
        m_host.dialogs().inform(texte_langue(k_no_slot_text));
}

// Rebuilds the numbering for the new document and refills the title and the style table. A hidden
// window is not drawn here; open_schoeller draws it when it is opened.
void SchoellerWindow::document_replaced() {
    m_session.change_settings([](Document& changed) { rebuild_numbering(changed); });
    const Document& document = m_session.document();
    Edit6->setText(qt_text(document.schoeller.place_title));
    StringGrid1->refresh();
    if (isVisible())
        X_graphe('E');
}

// Refilling the table translates its heading row into the language now loaded and fits the columns
// to the new widths. The French headings in the grid are not changed.
void SchoellerWindow::retranslate_headings() {
    StringGrid1->refresh();
}

void SchoellerWindow::set_colour_chooser(ColourChooser chooser) {
    StringGrid1->set_colour_chooser(std::move(chooser));
}

// Checks the fields, then the scale, then the style table, and stops with a message at the first
// fault. The options are collected in a local object that replaces m_drawing at the very end, so a
// refusal leaves the last accepted options in place.
bool SchoellerWindow::ready_to_draw() {
    if (!check_number_fields(m_number_fields, m_host.dialogs()))
        return false;

    SchoellerDrawing drawing;
    // number_of is called once check_number_fields has accepted the fields, so the texts can be
    // read as numbers here.
    drawing.scale_max = number_of(Edit1);
    drawing.scale_min = number_of(Edit2);
    if (const std::string error = schoeller_scale_error(drawing.scale_max, drawing.scale_min);
        !error.empty()) {
        m_host.dialogs().inform(error);
        // The cursor goes to the bound that schoeller_scale_field names, with its text selected,
        // so that the user can type over it.
        QLineEdit* field =
            schoeller_scale_field(drawing.scale_max, drawing.scale_min) == SchoellerScaleField::max
                ? Edit1
                : Edit2;
        field->setFocus();
        field->selectAll();
        return false;
    }
    // The styles are read together with the slots, so the numbering has to match the table before
    // that.
    m_session.change_settings([](Document& changed) { rebuild_numbering(changed); });
    const Document& document = m_session.document();
    if (const SchoellerStylesRead styles =
            read_slot_styles(document.schoeller.style_grid, document.schoeller.slots);
        !styles) {
        m_host.dialogs().inform(styles.error);
        return false;
    }
    drawing.empty_cell = CheckBox_vide->isChecked();
    // The replacement value is read with the box ticked; otherwise the drawing object keeps its
    // own default.
    if (drawing.empty_cell)
        drawing.empty_cell_meq = number_of(Edit3);
    drawing.label = static_cast<SampleLabel>(RadioGroup2->checkedId());
    drawing.colour_mode = colour_mode_from_index(RadioGroup3->checkedId());
    drawing.patterns = CheckBox1->isChecked();
    drawing.pattern_spacing = integer_of(Edit8);
    drawing.title_shown = Titre_CheckBox1->isChecked();
    drawing.name_shown = Titre2_CheckBox1->isChecked();
    drawing.legend_height = integer_of(Edit7);
    drawing.bold = CheckBox2->isChecked();
    drawing.auto_labels = CheckBox_placement->isChecked();
    m_drawing = drawing;
    return true;
}

// Draws on the painter given, for the screen or for another output. Other outputs leave the marks,
// the hint, the points and the read values alone, because these describe the screen image.
void SchoellerWindow::traite_canvas(char mode, QPainter& painter, int height, int width) {
    // The drawing gives the analyses their slots in the document's Schoeller settings.
    SchoellerDrawResult result;
    const bool screen = drawing_screen();
    // Run as a settings change because the drawing writes into the document: it fills the slots
    // and the "n" column of the style grid.
    m_session.change_settings([&](Document& document) {
        const SchoellerSource source{document, m_session.workspace().ions, diagram_font(),
                                     current_language_texts()};
        // a picture or a preview: the points the mouse looks at stay those of the screen
        result = schoeller_traite_canvas(mode, painter, height, width, source, m_drawing,
                                         screen ? &m_points : nullptr);
    });
    if (!screen) {
        if (!result)
            m_host.dialogs().inform(result.error);
        return;
    }
    m_marked_slot = 0; // the new image holds no mark, and the hint named the marked curve
    hide_curve_hint();
    // Shows the rows just written into "n". It belongs after the drawing, and before the error
    // test so that the table matches the grid in both cases.
    StringGrid1->show_rows();
    if (!result) {
        // Without points, mouse_down finds no valid row and marks nothing on an image whose
        // drawing failed.
        m_points.clear();
        m_host.dialogs().inform(result.error);
        return;
    }
    show_read_values(result);
}

// Shows the largest and smallest values read, rounded to four significant digits: 123.456 is shown
// from 123.5.
void SchoellerWindow::show_read_values(const SchoellerDrawResult& result) {
    // Four significant digits are what a scale is chosen from, and fit the narrow fields.
    const auto shown = [](const std::optional<double>& value) {
        if (!value)
            return QString();
        char buffer[32];
        // The rounded text is turned back into a number, so that general_form alone decides how it
        // looks. For 123456 the buffer holds "1.235e+05", which is read back as 123500. If either
        // conversion fails, the unrounded value is used.
        const auto written =
            std::to_chars(buffer, buffer + sizeof buffer, *value, std::chars_format::general, 4);
        double rounded = *value;
        if (written.ec != std::errc() ||
            std::from_chars(buffer, written.ptr, rounded).ec != std::errc())
            rounded = *value;
        return qt_text(general_form(rounded));
    };
    // nothing plotted leaves the fields empty rather than showing the search's start values
    Edit4->setText(shown(result.read_max));
    Edit5->setText(shown(result.read_min));
}

// Receives each accepted edit of the style table. Edits typed into a cell come with redraw false
// and mark the document as modified without drawing.
void SchoellerWindow::style_table_changed(bool redraw) {
    m_session.set_modified(true);
    if (redraw)
        X_graphe('E');
}

void SchoellerWindow::place_pattern_chooser() {
    QPushButton* table_button = common_button(QStringLiteral("Tableau"));
    if (table_button == nullptr)
        return;
    // The button's corner is converted to window coordinates because Panel3 is a direct child of
    // the window. With a button 25 pixels high the panel starts 45 below the button's top.
    const QPoint below = table_button->mapTo(this, QPoint(0, table_button->height() + 20));
    Panel3->move(below);
}

void SchoellerWindow::toggle_pattern_chooser() {
    if (Panel3->isVisible()) {
        Panel3->hide();
        return;
    }
    // Placed again at each opening, as the button may have moved since the last one.
    place_pattern_chooser();
    Panel3->show();
    Panel3->raise();
}

void SchoellerWindow::choose_pattern(int pattern) {
    StringGrid1->set_pattern(StringGrid1->currentRow(), pattern);
}

void SchoellerWindow::showEvent(QShowEvent* event) {
    DiagramWindow::showEvent(event);
    // The table may have changed while the window was hidden, so the numbering is brought up to
    // date on showing.
    m_session.change_settings([](Document& document) { rebuild_numbering(document); });
}

void SchoellerWindow::leaving_for_table() {
    size().reset_to_base();
    hide_curve_hint();
    Panel3->hide();
}

// Takes the mark off by tracing the curve again with the points and slot that mouse_down used. It
// changes the canvas without showing it; mouse_down calls update_screen once the next mark is
// settled.
void SchoellerWindow::unmark_curve() {
    if (m_marked_slot == 0)
        return;
    // Cleared before the checks below, so a return from them cannot leave a mark recorded that a
    // later call would trace again.
    const int slot = std::exchange(m_marked_slot, 0);
    // For slot 3 the row is read from slots[2]; if that is 7, the curve is m_points[7].
    const int row = m_session.document().schoeller.slots[static_cast<std::size_t>(slot) - 1].row;
    if (row <= 0 || row >= static_cast<int>(m_points.size()))
        return;
    QPainter painter;
    if (!painter.begin(&screen_canvas()))
        return;
    trace_schoeller_curve(painter, screen_image().width(), m_points[static_cast<std::size_t>(row)],
                          slot);
    painter.end();
}

// The left button starts a drag, and a press of any button looks for a curve: the old mark is
// removed, the nearest curve found, its analysis named in the hint and its line traced. Without
// analyses or without an image the press does nothing more than start the drag.
void SchoellerWindow::mouse_down(const DiagramMouse& mouse) {
    if (mouse.button == Qt::LeftButton)
        begin_drag(mouse.pixel);
    const Document& document = m_session.document();
    if (document.table.analysis_count <= 0 || screen_image().isNull())
        return;
    unmark_curve();
    const int slot = courbe_la_plus_proche(mouse.pixel.x(), mouse.pixel.y(), screen_image().width(),
                                           document.schoeller.slots, m_points);
    // Slot 0 stands for no curve found. The row is also checked against m_points, which may hold
    // fewer rows than the table or none after a failed drawing.
    const int row = slot > 0 ? document.schoeller.slots[static_cast<std::size_t>(slot) - 1].row : 0;
    if (row <= 0 || row >= static_cast<int>(m_points.size())) {
        hide_curve_hint();
        // The previous mark may just have been removed from the canvas, so the screen is updated
        // even though nothing new is marked.
        update_screen();
        return;
    }
    const TextGrid& table = document.table.grid;
    // The columns are looked up by heading; when one is missing its part of the hint stays empty.
    const int name_column = indice_grid(table, "Nom");
    const int balance_column = indice_grid(table, "Balance");
    show_curve_hint(QString::number(row) + QStringLiteral(" : ") +
                    (name_column >= 0 ? qt_text(table.cell(row, name_column)) : QString()) +
                    QLatin1Char(' ') +
                    (balance_column >= 0 ? qt_text(table.cell(row, balance_column)) : QString()));
    QPainter painter;
    if (painter.begin(&screen_canvas())) {
        trace_schoeller_curve(painter, screen_image().width(),
                              m_points[static_cast<std::size_t>(row)], slot);
        painter.end();
        // Recorded once the curve has really been traced, since unmark_curve would otherwise draw
        // a line that was not there.
        m_marked_slot = slot;
    }
    update_screen();
}

void SchoellerWindow::mouse_move(const DiagramMouse& mouse) {
    damped_drag(mouse);
}

void SchoellerWindow::mouse_up(const DiagramMouse& mouse) {
    // Releasing another button during a drag does not end it.
    if (mouse.button != Qt::LeftButton)
        return;
    end_drag();
    unset_drawing_cursor();
}

// Works the pattern list: a left press applies the pattern under the mouse and leaves the chooser
// open, so several can be tried in turn, while a right press or a double click closes it.
bool SchoellerWindow::eventFilter(QObject* watched, QEvent* event) {
    if (ListBox1 != nullptr && watched == ListBox1->viewport()) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            Panel3->hide();
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::RightButton) {
                Panel3->hide();
                return true;
            }
            if (press->button() == Qt::LeftButton) {
                if (QListWidgetItem* item = ListBox1->itemAt(press->position().toPoint())) {
                    // The press is swallowed and does not reach the list, so the current item has
                    // to be set by hand. A press below the last item chooses nothing.
                    ListBox1->setCurrentItem(item);
                    // List rows start at 0 and patterns at 1: the third item, row 2, gives pattern
                    // 3.
                    choose_pattern(ListBox1->row(item) + 1);
                }
                return true;
            }
        }
    }
    return DiagramWindow::eventFilter(watched, event);
}

} // namespace ostreva
