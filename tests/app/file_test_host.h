#pragma once

#include "app/analysis_grid.h"
#include "app/analysis_table_model.h"
#include "app/app_folders.h"
#include "app/caption_registry.h"
#include "app/table_host.h"
#include "core/user_dialogs.h"

#include <QWidget>

#include <deque>
#include <string>
#include <vector>

namespace ostreva {

/// Dialogs that write down what they were asked and answer from a script: `choose` takes the
/// next scripted answer (the first button when none is left), `confirm` the next yes or no
/// (no when none is left).
class FileTestDialogs final : public UserDialogs {
public:
    struct Choice {
        std::string title;
        std::string text;
        std::vector<std::string> buttons;
    };

    void inform(const std::string& text) override { informed.push_back(text); }
    bool confirm(const std::string& text) override {
        confirmed.push_back(text);
        if (confirm_answers.empty())
            return false;
        const bool answer = confirm_answers.front();
        confirm_answers.pop_front();
        return answer;
    }
    std::string choose(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override {
        choices.push_back({title, text, buttons});
        if (answers.empty())
            return buttons.empty() ? std::string() : buttons.front();
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<std::string> answers;
    std::deque<bool> confirm_answers;
    std::vector<std::string> informed;
    std::vector<std::string> confirmed;
    std::vector<Choice> choices;
};

/// A window holding the analysis grid over a workspace of its own, which writes down the calls
/// the file commands make on it.
class FileTestHost final : public QWidget, public TableHost {
public:
    explicit FileTestHost(AppFolders folders)
        : m_folders(std::move(folders)), m_model(&m_workspace.document),
          m_grid(new AnalysisGrid(this)) {
        m_grid->set_table_model(&m_model);
    }

    Workspace& workspace() override { return m_workspace; }
    AnalysisTableModel& table_model() override { return m_model; }
    AnalysisGrid& grid() override { return *m_grid; }
    UserDialogs& dialogs() override { return scripted; }
    QWidget* dialog_parent() override { return this; }
    const AppFolders& folders() const override { return m_folders; }
    CaptionRegistry& captions() override { return m_captions; }
    void set_modified(bool modified) override { m_modified = modified; }
    bool is_modified() const override { return m_modified; }
    RunSummary run_calculation(const RunStart& start) override {
        events.push_back("run_calculation");
        runs.push_back(start);
        return {};
    }
    void refresh_counter() override { events.push_back("refresh_counter"); }
    void table_replaced() override { events.push_back("table_replaced"); }
    int selected_group() const override { return 1; }

    FileTestDialogs scripted;
    std::vector<std::string> events;
    std::vector<RunStart> runs;

private:
    AppFolders m_folders;
    Workspace m_workspace;
    AnalysisTableModel m_model;
    AnalysisGrid* m_grid = nullptr;
    CaptionRegistry m_captions;
    bool m_modified = false;
};

} // namespace ostreva
