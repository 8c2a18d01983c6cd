#pragma once

#include "app/analysis_grid.h"
#include "app/analysis_table_model.h"
#include "app/app_folders.h"
#include "app/caption_registry.h"
#include "app/table_host.h"
#include "app/workspace.h"
#include "core/user_dialogs.h"

#include <QVBoxLayout>
#include <QWidget>

#include <deque>
#include <string>
#include <vector>

namespace ostreva {

/// Records every message and question and answers from a script of button letters: "O" the
/// first button (Yes), "N" the second (No), "E" Cancel; confirm takes "O" as Yes. An empty
/// script answers Cancel, and No to a confirmation.
struct EditorDialogs final : UserDialogs {
    struct Question {
        std::string title;
        std::string text;
        std::vector<std::string> buttons;
    };
    std::vector<std::string> informed;
    std::vector<std::string> confirmed;
    std::vector<Question> chosen;
    std::deque<std::string> answers;

    void inform(const std::string& text) override { informed.push_back(text); }
    bool confirm(const std::string& text) override {
        confirmed.push_back(text);
        return next() == "O";
    }
    std::string choose(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override {
        chosen.push_back({title, text, buttons});
        const std::string letter = next();
        if (letter == "O" && !buttons.empty())
            return buttons[0];
        if (letter == "N" && buttons.size() > 2)
            return buttons[1];
        return "E";
    }
    std::size_t asked() const { return confirmed.size() + chosen.size(); }

private:
    std::string next() {
        if (answers.empty())
            return "E";
        std::string letter = answers.front();
        answers.pop_front();
        return letter;
    }
};

/// The smallest window a table part lives in: a grid over a model over the workspace's
/// document, scripted dialogs, and counters of what the part asked of the window.
class EditorTestHost final : public QWidget, public TableHost {
public:
    explicit EditorTestHost(Document document) : m_grid(new AnalysisGrid(this)) {
        m_workspace.document = std::move(document);
        m_model.set_document(&m_workspace.document);
        m_grid->setObjectName(QStringLiteral("StringGrid1"));
        m_grid->set_table_model(&m_model);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_grid);
        resize(900, 400);
    }

    Workspace& workspace() override { return m_workspace; }
    AnalysisTableModel& table_model() override { return m_model; }
    AnalysisGrid& grid() override { return *m_grid; }
    UserDialogs& dialogs() override { return m_dialogs; }
    QWidget* dialog_parent() override { return this; }
    const AppFolders& folders() const override { return m_folders; }
    CaptionRegistry& captions() override { return m_captions; }
    void set_modified(bool modified) override { m_modified = modified; }
    bool is_modified() const override { return m_modified; }
    RunSummary run_calculation(const RunStart& start) override {
        runs.push_back(start);
        return {};
    }
    void refresh_counter() override { ++counter_refreshes; }
    void table_replaced() override {}
    int selected_group() const override { return group; }

    const TextGrid& table() const { return m_workspace.document.table.grid; }
    EditorDialogs& script() { return m_dialogs; }

    std::vector<RunStart> runs;
    int counter_refreshes = 0;
    int group = 1;

private:
    Workspace m_workspace;
    AnalysisTableModel m_model;
    AnalysisGrid* m_grid;
    EditorDialogs m_dialogs;
    CaptionRegistry m_captions;
    AppFolders m_folders;
    bool m_modified = false;
};

} // namespace ostreva
