#pragma once

#include "core/user_dialogs.h"
#include "store/app_folders.h"
#include "support/table_test_host.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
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
        if (while_asked)
            while_asked();
        if (answers.empty())
            return buttons.empty() ? std::string() : buttons.front();
        std::string answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<std::string> answers;
    std::deque<bool> confirm_answers;
    std::function<void()> while_asked; // the user thinking over a choice
    std::vector<std::string> informed;
    std::vector<std::string> confirmed;
    std::vector<Choice> choices;
};

/// A window holding the analysis grid over a workspace of its own, which writes down the calls
/// the file commands make on it.
class FileTestHost final : public TableTestHost {
public:
    explicit FileTestHost(AppFolders folders) : TableTestHost(std::move(folders)) {
        QObject::connect(&m_session, &DocumentSession::document_replaced, this,
                         [this] { events.push_back("table_replaced"); });
    }

    UserDialogs& dialogs() override { return scripted; }
    RunSummary run_calculation(const RunStart& start) override {
        events.push_back("run_calculation");
        runs.push_back(start);
        return {};
    }
    void refresh_counter() override { events.push_back("refresh_counter"); }

    FileTestDialogs scripted;
    std::vector<std::string> events;
    std::vector<RunStart> runs;
};

} // namespace ostreva
