#pragma once

#include "core/user_dialogs.h"
#include "support/table_test_host.h"

#include <QVBoxLayout>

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
class EditorTestHost final : public TableTestHost {
public:
    explicit EditorTestHost(Document document) {
        m_session.replace_document(std::move(document));
        m_grid->setObjectName(QStringLiteral("StringGrid1"));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_grid);
        resize(900, 400);
    }

    UserDialogs& dialogs() override { return m_dialogs; }
    RunSummary run_calculation(const RunStart& start) override {
        runs.push_back(start);
        return {};
    }
    void refresh_counter() override { ++counter_refreshes; }
    int selected_group() const override { return group; }

    const TextGrid& table() const { return m_session.document().table.grid; }
    EditorDialogs& script() { return m_dialogs; }

    std::vector<RunStart> runs;
    int counter_refreshes = 0;
    int group = 1;

private:
    EditorDialogs m_dialogs;
};

} // namespace ostreva
