#pragma once

#include <QTableWidget>

#include <functional>

namespace ostreva {

struct IonTable;
struct UserDialogs;

/// The ion property grid `StringGrid1` of the constants window: the ion table as the user last
/// typed it, its texts read back into the table when the grid loses the focus after an edit.
class IonPropertyGrid final : public QTableWidget {
public:
    /// A grid over the ion table, which it changes in place; tells through dialogs.
    IonPropertyGrid(IonTable& ions, UserDialogs& dialogs, QWidget* parent);
    ~IonPropertyGrid() override;

    /// Called after the grid's texts replaced the ion table.
    std::function<void()> on_taken;

    /// Shows the ion table again; edits not yet taken are dropped.
    void fill();
    /// Reads the grid into the ion table when a cell was edited since the last fill or take.
    void take_edits();
    /// Reads the grid into the ion table whether or not a cell was edited (Enter in the grid).
    void take_texts();

private:
    void focus_changed(QWidget* old_focus, QWidget* new_focus);
    bool holds(const QWidget* widget) const;

    IonTable& m_ions;
    UserDialogs& m_dialogs;
    bool m_filling = false;
    bool m_edited = false;
    bool m_taking = false;
};

} // namespace ostreva
