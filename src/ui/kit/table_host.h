#pragma once

#include "chem/calculation.h"
#include "ui/kit/workspace.h"

class QString;
class QWidget;

namespace ostreva {

class AnalysisGrid;
class AnalysisTableModel;
class CaptionRegistry;
struct AppFolders;
struct UserDialogs;

/// What the parts of the main window (table editing, file commands, calculation controls)
/// need from the window that holds them. The main window implements it; tests use a small
/// host of their own.
class TableHost {
public:
    virtual ~TableHost() = default;

    /// The open document with the ion properties, the constants and the calculation options.
    virtual Workspace& workspace() = 0;
    /// The model and the grid that show the document's table.
    virtual AnalysisTableModel& table_model() = 0;
    virtual AnalysisGrid& grid() = 0;
    /// Where questions and messages go (the program's message dialog).
    virtual UserDialogs& dialogs() = 0;
    /// The parent of file dialogs and of anything the parts show.
    virtual QWidget* dialog_parent() = 0;
    /// The program folders (settings file, private files, resources).
    virtual const AppFolders& folders() const = 0;
    /// Where every caption, hint and menu entry is registered with its language text.
    virtual CaptionRegistry& captions() = 0;

    /// The table's modified flag: set by every change a user makes, cleared by a read or a save.
    virtual void set_modified(bool modified) = 0;
    virtual bool is_modified() const = 0;

    /// Runs the calculation over the whole table with the progress panel and the run labels,
    /// repaints the grid, and returns the run's summary.
    virtual RunSummary run_calculation(const RunStart& start) = 0;
    /// Writes the counter line (`af_nb_analyse`).
    virtual void refresh_counter() = 0;
    /// After the document was replaced or grew (a read, an append): column widths, current
    /// cell and view are set again.
    virtual void table_replaced() = 0;
    /// The group number selected in the group table (1 to 30).
    virtual int selected_group() const = 0;
    /// A data file was read or saved under name (shortened path): the windows show it in their
    /// captions.
    virtual void file_shown(const QString& name) { (void)name; }
};

} // namespace ostreva
