#pragma once

#include "store/app_folders.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/document_session.h"
#include "ui/kit/table_host.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/analysis_table_model.h"

#include <QWidget>

#include <algorithm>
#include <utility>

namespace ostreva {

/// What every test host of a main-window part shares: a window with the analysis grid over a
/// document session of its own, a caption registry and the program folders. Each part's host
/// adds its dialogs and what it records of the calls.
class TableTestHost : public QWidget, public TableHost {
public:
    explicit TableTestHost(AppFolders folders = {})
        : m_folders(std::move(folders)), m_model(m_session), m_grid(new AnalysisGrid(this)) {
        m_grid->set_table_model(&m_model);
        // The main window moves the current cell where a window asks.
        QObject::connect(&m_session, &DocumentSession::current_row_asked, this, [this](int row) {
            m_grid->set_current_cell(row, std::max(m_grid->current_column(), 0));
        });
    }
    // The grid is a child widget and reads the model, a member: it goes first.
    ~TableTestHost() override { delete m_grid; }

    /// The document session the parts work on.
    DocumentSession& session() { return m_session; }
    /// The session's document and tables.
    const Workspace& workspace() const { return m_session.workspace(); }
    /// The session's document for a test to arrange in place: nothing is announced, so a test
    /// whose windows must follow changes the document through the session's mutators.
    Document& document_in_place() {
        Document* document = nullptr;
        m_session.change_settings([&](Document& live) { document = &live; });
        return *document;
    }
    /// Puts a document in place as a read does.
    void show_document(Document document) { m_session.replace_document(std::move(document)); }
    AnalysisTableModel& table_model() { return m_model; }
    void set_modified(bool modified) { m_session.set_modified(modified); }
    bool is_modified() const { return m_session.is_modified(); }

    /// The grid over the session's table, which the parts are made with.
    AnalysisGrid& grid() { return *m_grid; }
    QWidget* dialog_parent() override { return this; }
    const AppFolders& folders() const override { return m_folders; }
    CaptionRegistry& captions() override { return m_captions; }

protected:
    AppFolders m_folders;
    DocumentSession m_session;
    CaptionRegistry m_captions;
    AnalysisTableModel m_model;
    AnalysisGrid* m_grid = nullptr;
};

} // namespace ostreva
