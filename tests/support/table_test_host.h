#pragma once

#include "store/app_folders.h"
#include "ui/kit/caption_registry.h"
#include "ui/kit/table_host.h"
#include "ui/kit/workspace.h"
#include "ui/table/analysis_grid.h"
#include "ui/table/analysis_table_model.h"

#include <QWidget>

#include <utility>

namespace ostreva {

/// What every test host of a main-window part shares: a window with the analysis grid over a
/// workspace of its own, a caption registry, the program folders and the modified flag. Each
/// part's host adds its dialogs and what it records of the calls.
class TableTestHost : public QWidget, public TableHost {
public:
    explicit TableTestHost(AppFolders folders = {})
        : m_folders(std::move(folders)), m_model(&m_workspace.document),
          m_grid(new AnalysisGrid(this)) {
        m_grid->set_table_model(&m_model);
    }
    // The grid is a child widget and reads the model, a member: it goes first.
    ~TableTestHost() override { delete m_grid; }

    Workspace& workspace() override { return m_workspace; }
    AnalysisTableModel& table_model() override { return m_model; }
    AnalysisGrid& grid() override { return *m_grid; }
    QWidget* dialog_parent() override { return this; }
    const AppFolders& folders() const override { return m_folders; }
    CaptionRegistry& captions() override { return m_captions; }
    void set_modified(bool modified) override { m_modified = modified; }
    bool is_modified() const override { return m_modified; }
    void refresh_counter() override {}
    void table_replaced() override {}
    int selected_group() const override { return 1; }

protected:
    AppFolders m_folders;
    Workspace m_workspace;
    CaptionRegistry m_captions;
    AnalysisTableModel m_model;
    AnalysisGrid* m_grid = nullptr;
    bool m_modified = false;
};

} // namespace ostreva
