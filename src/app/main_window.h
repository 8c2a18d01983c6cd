#pragma once

#include "app/workspace.h"
#include "core/document.h"

#include <QMainWindow>
#include <QStringList>
#include <QTableView>

#include <string>
#include <vector>

namespace ostreva {

class AnalysisTableModel;

/// A table view whose first columns stay in place when it scrolls sideways: a second view over
/// the same model, showing only those columns, lies over the left edge and follows the
/// vertical scrolling, the row heights, the column widths and the selection.
class FrozenColumnsTableView final : public QTableView {
    Q_OBJECT

public:
    static constexpr int k_frozen_columns = 2; // "n" and "Nom"

    explicit FrozenColumnsTableView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    /// The view that shows the frozen columns.
    QTableView* frozen_view() const { return m_frozen; }
    /// Sets every column's width from its heading and the first sample_rows rows only, so that
    /// the cost does not grow with the table.
    void size_columns_from_sample(int sample_rows = 50);
    /// Fixes the height of every row (one line of text), for both views.
    void set_fixed_row_height(int height);

protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursor_action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

private:
    void sync_frozen_columns();
    void update_frozen_geometry();
    int frozen_width() const;

    QTableView* m_frozen = nullptr;
};

/// The main window: the analysis table of the open data file, read-only for now.
class MainWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Headings of the user's extra columns, given to every new table.
    void set_extra_columns(std::vector<std::string> extra_columns);
    /// Shows a document; file_name (without folder) goes into the window title.
    void set_document(Document document, const QString& file_name = QString());
    /// The document shown.
    const Document& document() const { return m_workspace.document; }
    /// The constants table and the options the calculation of every read file uses.
    void set_calculation(ConstantsTable constants, CalcOptions options);

    /// Reads a data file (or a tab-separated table) into the window, computes it and returns
    /// the reader's error, empty on success; after a failure the window shows an empty table.
    QString load_file(const QString& path);
    /// What the last load_file found worth telling beside its error (a file cut short, a row
    /// too wide), one text per line.
    const QStringList& load_warnings() const { return m_load_warnings; }
    /// Same as load_file, telling the user in a message box when the file cannot be read or
    /// was read with warnings; returns true when it was read.
    bool open_file(const QString& path);

private:
    Workspace m_workspace;
    std::vector<std::string> m_extra_columns;
    QStringList m_load_warnings;
    AnalysisTableModel* m_model = nullptr;
    FrozenColumnsTableView* StringGrid1 = nullptr; // the analysis table
};

/// The bundled example table: examples/exemple.qzd under the executable's folder or one of its
/// three parents, or under ../share/ostreva; empty when there is none.
QString bundled_example_path(const QString& executable_folder);

/// The title of the main window for a file name (without folder), "Ostreva (name)".
QString window_title(const QString& file_name);

} // namespace ostreva
