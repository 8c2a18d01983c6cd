#pragma once

#include "core/document.h"
#include "io/qzd.h"
#include "store/app_folders.h"
#include "store/backup_store.h"
#include "store/settings_store.h"
#include "support/file_test_host.h"
#include "support/sample_table.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"
#include "ui/kit/caption_registry.h"
#include "ui/session_host.h"

#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {

/// A document of `rows` analyses, each named `name`.
inline Document analyses(const std::string& name, int rows) {
    SampleTable sample({"n", "Nom"});
    for (int row = 1; row <= rows; ++row)
        sample.row({std::to_string(row), name});
    return sample.document();
}

/// The main window as start-up and exit see it: a document, the modified flag, a save that
/// succeeds or not, and a record of what was asked of it.
class StartupTestHost final : public SessionHost {
public:
    explicit StartupTestHost(AppFolders folders) : m_folders(std::move(folders)) {}

    UserDialogs& dialogs() override { return scripted; }
    const AppFolders& folders() const override { return m_folders; }
    const Document& document() const override { return current; }
    bool is_modified() const override { return modified; }
    void set_modified(bool value) override { modified = value; }
    bool read_file(const QString& path) override {
        reads.push_back(path.toStdString());
        return true;
    }
    void show_backup(Document document, const QString& path) override {
        current = std::move(document);
        shown_backup = path.toStdString();
    }
    bool save_table() override {
        ++saves;
        if (save_succeeds)
            modified = false;
        return save_succeeds;
    }
    ExitSettings exit_settings() const override {
        ExitSettings settings;
        settings.langage = "Ostreva_lng.de.txt";
        return settings;
    }
    void quit_application() override { ++quits; }

    ScriptedDialogs scripted{ScriptedDialogs::Unscripted::no_first_button};
    Document current = new_document();
    bool modified = false;
    bool save_succeeds = true;
    int saves = 0;
    int quits = 0;
    std::vector<std::string> reads;
    std::optional<std::string> shown_backup;

private:
    AppFolders m_folders;
};

/// A host over a temporary folder of its own, with the backup's path and the stored language.
struct StartupBench {
    StartupBench() = default;

    TempFolder temp{"ostreva_startup_"};
    AppFolders folders{temp.path(), temp.path()};
    StartupTestHost host{folders};
    CaptionRegistry captions;
    std::filesystem::path backup = temp.path() / "~ostreva.qzd";

    void write_backup(const std::string& name) const {
        ASSERT_TRUE(ecrire_qzd(backup, analyses(name, 1)).ok());
    }
    std::optional<std::string> stored_language() const {
        return find_setting(read_settings_lines(settings_file(folders)).lines, "langage");
    }
};

} // namespace ostreva
