#pragma once

#include "chem/calculation.h"

class QWidget;

namespace ostreva {

class AnalysisGrid;
class CaptionRegistry;
struct AppFolders;
struct UserDialogs;

/// The services the parts of the main window (table editing, file commands, calculation
/// controls, diagram pages) need from the window that holds them. The document itself is
/// reached through the `DocumentSession`. The main window implements it; tests use a small
/// host of their own.
class TableHost {
public:
    virtual ~TableHost() = default;

    /// The grid that shows the document's table (selection, current cell, scrolling).
    virtual AnalysisGrid& grid() = 0;
    /// Where questions and messages go (the program's message dialog).
    virtual UserDialogs& dialogs() = 0;
    /// The parent of file dialogs and of anything the parts show.
    virtual QWidget* dialog_parent() = 0;
    /// The program folders (settings file, private files, resources).
    virtual const AppFolders& folders() const = 0;
    /// Where every caption, hint and menu entry is registered with its language text.
    virtual CaptionRegistry& captions() = 0;

    /// Runs the calculation over the whole table with the progress panel and the run labels,
    /// repaints the grid, and returns the run's summary.
    virtual RunSummary run_calculation(const RunStart& start) = 0;
    /// Writes the counter line (`af_nb_analyse`).
    virtual void refresh_counter() = 0;
    /// The group number selected in the group table (1 to 30).
    virtual int selected_group() const = 0;
};

} // namespace ostreva
