#pragma once

#include "core/document.h"
#include "core/text_grid.h"

#include <QStringList>
#include <QTableWidget>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QKeyEvent;
class QLabel;
class QMouseEvent;

namespace ostreva {

struct UserDialogs;

/// The window a group style table belongs to: the Riverside window has no colour dialogs, no F9
/// and no help lines, and only the Piper window copies colours down from "Gr." and "Bord".
enum class StyleTableWindow { piper, xy, riverside };

/// Asks the user for a colour, starting from the given one; nothing when the user cancels.
using ColourChooser = std::function<std::optional<Colour>(Colour initial)>;

/// The toolkit's colour dialog, opened over `parent`, as a colour chooser.
ColourChooser colour_dialog_chooser(QWidget* parent);

/// Asks `choose` for a new colour of the colour panel, starting from the panel's, and paints the
/// panel with it; the colour chosen, nothing when there is no chooser or the user cancels.
std::optional<Colour> ask_panel_colour(QLabel* panel, const ColourChooser& choose);

/// Gives a style table the look every style table has: no headers (row 0 is the heading row), a
/// contiguous selection, edits on a double click or a key, rows a line of its font high.
void set_style_grid_look(QTableWidget& table);

/// The language text numbers of the help lines shown over the style column with this heading;
/// none for any other heading.
std::vector<int> style_help_numbers(std::string_view heading);

/// What the user must be told when `text` cannot stand in column `col` of style row `row`; empty
/// when it can. Only "Taille", "Polyg." and "épais." are checked: they must be integers, the two
/// lengths from 0 to 1000.
std::string style_cell_error(int row, int col, std::string_view text);

/// Copies every cell of rows 1 to 30, columns 0 to 9 of one style table into another.
void copy_style_table(const TextGrid& from, TextGrid& to);

/// Copies the "Légende" of each style row 1 to 30 into the legend column of the same row of the
/// main group table.
void copy_style_legends(const TextGrid& styles, TextGrid& groups);

/// Edits a group style table of the document in place, with the group colours it shows.
/// Row 0 is the fixed heading row; the editor emits `changed()` after every accepted edit, and
/// the window redraws, marks the data as modified and shares the table (`copy_style_table`,
/// `copy_style_legends`) in answer.
class StyleTableEditor : public QTableWidget {
    Q_OBJECT
public:
    StyleTableEditor(TextGrid& styles, GroupColourTable& colours, UserDialogs& dialogs,
                     StyleTableWindow window, QWidget* parent = nullptr);

    /// Replaces the colour dialog (tests choose the colour themselves).
    void set_colour_chooser(ColourChooser chooser);

    /// Shows the style table and the group colours again after they changed elsewhere.
    void refresh();

    /// Toggles a "x" cell of "Affiche", "Penché", "Plein" or "Croix"; false for any other cell.
    bool toggle_cell(int row, int col);

    /// Opens the colour chooser on the fill ("Gr.") or border ("Bord") colour of the row's group
    /// (row 0 addresses group 0); false when nothing changed.
    bool choose_colour(int row, int col);

    /// F9: after a confirmation, copies the single selected cell into every row below it (the
    /// colour of its group in the Piper window's "Gr." and "Bord"); false when nothing changed.
    bool copy_current_down();

Q_SIGNALS:
    /// An edit was accepted: a cell or a group colour changed.
    void changed();
    /// The help lines for the column under the mouse (empty away from the columns).
    void help_changed(const QStringList& lines);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void cell_edited(QTableWidgetItem* item);
    void show_cell(int row, int col);
    void show_colours();
    void set_text(int row, int col, const std::string& text);
    const std::string& text_at(int row, int col) const;
    bool has_cell(int row, int col) const;

    TextGrid& m_styles;
    GroupColourTable& m_colours;
    UserDialogs& m_dialogs;
    StyleTableWindow m_window;
    ColourChooser m_choose_colour;
    bool m_updating = false; // the widget is being filled from the table, not edited
    int m_help_column = -2;  // column whose help lines were last shown; -2: none yet
};

} // namespace ostreva
