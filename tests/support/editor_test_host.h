#pragma once

#include "core/user_dialogs.h"
#include "support/scripted_dialogs.h"
#include "support/table_test_host.h"

#include <QVBoxLayout>

#include <functional>
#include <string>
#include <vector>

namespace ostreva {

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
    /// The group selection a table editor is made with: `group`, as the test sets it.
    std::function<int()> selected_group() const {
        return [this] { return group; };
    }

    const TextGrid& table() const { return m_session.document().table.grid; }
    ScriptedDialogs& script() { return m_dialogs; }

    std::vector<RunStart> runs;
    int group = 1; // the group selected in the group table

private:
    // Button letters: "O" the first button (Yes), "N" the second (No), "E" Cancel.
    ScriptedDialogs m_dialogs = [] {
        ScriptedDialogs dialogs = ScriptedDialogs::letter_script();
        dialogs.letters_pick_buttons = true;
        return dialogs;
    }();
};

} // namespace ostreva
