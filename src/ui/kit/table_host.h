#pragma once

#include "chem/calculation.h"

class QWidget;

namespace ostreva {

class CaptionRegistry;
struct AppFolders;
struct UserDialogs;

/// The services the parts of the main window (table editing, file commands, calculation
/// controls, diagram pages) need from the window that holds them. The document itself is
/// reached through the `DocumentSession`; the widgets a part works on (the analysis grid) are
/// given to it when it is made. The main window implements it; tests use a small host of their
/// own.
class TableHost {
public:
    virtual ~TableHost() = default;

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
};

} // namespace ostreva
