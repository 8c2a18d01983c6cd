#pragma once

#include "core/user_dialogs.h"
#include "store/app_folders.h"
#include "store/settings_store.h"

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

/// Runs `ostreva-cli` with its arguments (without the program name); messages go to err.
/// Returns the exit status: 0 success, 2 bad input or usage. The settings come from the
/// program folder of `cli_folders`.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Runs `ostreva-cli` with the settings of the given program folder.
int run_cli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const AppFolders& folders);

/// The folders of the running batch tool (OSTREVA_HOME honoured), found without creating any.
AppFolders cli_folders();

/// The settings the batch tool works with, read once and never written.
struct CliSettings {
    std::filesystem::path file;
    SettingsLines lines;
    AppFolders folders;
};

/// The key's value in the batch tool's settings, or its default.
std::string cli_setting(const CliSettings& settings, const SettingKey& key);

/// The decimal separator customary for a locale name such as "fr_FR.UTF-8": "," for languages
/// written with a decimal comma, "." otherwise and for "", "C" and "POSIX".
char decimal_separator_for_locale(std::string_view locale_name);

/// The locale name that governs numbers, from LC_ALL, LC_NUMERIC or LANG (first one set).
std::string numeric_locale_from_environment();

/// The batch tool's answers to the user: every text goes to the error stream and every
/// question takes its default (Yes, the first button).
class CliDialogs final : public UserDialogs {
public:
    explicit CliDialogs(std::ostream& err) : m_err(err) {}
    void inform(const std::string& text) override;
    bool confirm(const std::string& text) override;
    std::string choose(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override;

private:
    std::ostream& m_err;
};

/// A message on one line: line breaks and the blanks around them become one blank.
std::string one_line(std::string_view text);

} // namespace ostreva
