#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace ostreva::cli {

/// Ends the parsing of a command line with an exit status; the message is already written.
struct CommandStop {
    int status = 0;
};

/// Writes a usage error and ends the parsing with the failure status.
[[noreturn]] void stop_with_usage_error(std::ostream& err, std::string_view message);

/// The options of one command, parsed by CLI11. Every argument reaches its handler in the order
/// of the command line, so that the first wrong one is the one told.
class CommandLine {
public:
    using Take = std::function<void(const std::string& value)>;

    /// `word` takes each argument that names no option of the command (an unknown option too).
    explicit CommandLine(Take word);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    /// An option with a value: "NAME VALUE", and "NAME=VALUE" when `joined`; `missing` is the
    /// usage error when the command line ends before the value. `names` as CLI11 takes them.
    void value_option(const std::string& names, bool joined, std::string missing, Take take);
    /// An option without a value.
    void switch_option(const std::string& names, std::function<void()> take);

    /// Hands args[1] on to the handlers; nullopt when all were taken, else the exit status of
    /// the handler or usage error that stopped them.
    std::optional<int> parse(const std::vector<std::string>& args, std::ostream& err);

private:
    std::string escaped(const std::string& arg) const;
    std::vector<std::string> tokens(const std::vector<std::string>& args) const;
    void take_words();
    void add_names(const std::string& names, bool joined, const std::string& missing);

    std::unique_ptr<CLI::App> m_app;
    Take m_word;
    std::size_t m_words_taken = 0;
    std::set<std::string, std::less<>> m_names;
    std::set<std::string, std::less<>> m_joined;
    std::map<std::string, std::string, std::less<>> m_missing;
};

} // namespace ostreva::cli
