#pragma once

#include "core/user_dialogs.h"
#include "store/app_folders.h"
#include "support/scripted_dialogs.h"
#include "support/table_test_host.h"

#include <string>
#include <utility>
#include <vector>

namespace ostreva {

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

    ScriptedDialogs scripted{ScriptedDialogs::Unscripted::no_first_button};
    std::vector<std::string> events;
    std::vector<RunStart> runs;
};

} // namespace ostreva
