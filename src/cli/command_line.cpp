#include "cli/command_line.h"

#include "cli/cli_common.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>
#include <utility>

namespace ostreva::cli {

namespace {

// CLI11 reads a few forms otherwise than the batch tool always has: "-ofile" as -o with a value,
// "--name=" as a name whose value is the next argument, "--" as the end of the options, "-5" as
// a word. Every argument that is not an option's name, nor "--name=VALUE" of an option that
// takes that form, reaches CLI11 behind this mark, as a word it passes on untouched.
constexpr char k_mark = '\x1f';

std::string unmarked(const std::string& value) {
    return !value.empty() && value.front() == k_mark ? value.substr(1) : value;
}

std::vector<std::string> split_names(const std::string& names) {
    std::vector<std::string> split;
    std::size_t start = 0;
    while (start <= names.size()) {
        const std::size_t comma = std::min(names.find(',', start), names.size());
        split.push_back(names.substr(start, comma - start));
        start = comma + 1;
    }
    return split;
}

} // namespace

void stop_with_usage_error(std::ostream& err, std::string_view message) {
    throw CommandStop{usage_error(err, message)};
}

CommandLine::CommandLine(Take word) : m_app(std::make_unique<CLI::App>()), m_word(std::move(word)) {
    // The usage text and the help option are the batch tool's own.
    m_app->set_help_flag();
    m_app->allow_extras();
}

CommandLine::~CommandLine() = default;

void CommandLine::add_names(const std::string& names, bool joined, const std::string& missing) {
    for (const std::string& name : split_names(names)) {
        m_names.insert(name);
        if (joined && name.starts_with("--"))
            m_joined.insert(name);
        if (!missing.empty())
            m_missing[name] = missing;
    }
}

void CommandLine::value_option(const std::string& names, bool joined, std::string missing,
                               Take take) {
    add_names(names, joined, missing);
    m_app
        ->add_option_function<std::string>(
            names,
            [this, take = std::move(take)](const std::string& value) {
                take_words();
                take(unmarked(value));
            })
        ->trigger_on_parse();
}

void CommandLine::switch_option(const std::string& names, std::function<void()> take) {
    add_names(names, false, {});
    m_app
        ->add_flag_callback(names,
                            [this, take = std::move(take)] {
                                take_words();
                                take();
                            })
        ->trigger_on_parse();
}

std::string CommandLine::escaped(const std::string& arg) const {
    return !arg.empty() && (arg.front() == '-' || arg.front() == k_mark) ? k_mark + arg : arg;
}

std::vector<std::string> CommandLine::tokens(const std::vector<std::string>& args) const {
    std::vector<std::string> tokens;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (m_names.contains(arg)) {
            tokens.push_back(arg);
            continue;
        }
        const std::size_t equals = arg.find('=');
        if (equals != std::string::npos && m_joined.contains(arg.substr(0, equals))) {
            // Split here, so that an empty value stays the option's value.
            tokens.push_back(arg.substr(0, equals));
            tokens.push_back(escaped(arg.substr(equals + 1)));
            continue;
        }
        tokens.push_back(escaped(arg));
    }
    return tokens;
}

// The words CLI11 set aside since the last option, in their order.
void CommandLine::take_words() {
    const std::vector<std::string> words = m_app->remaining();
    while (m_words_taken < words.size())
        m_word(unmarked(words[m_words_taken++]));
}

std::optional<int> CommandLine::parse(const std::vector<std::string>& args, std::ostream& err) {
    std::vector<std::string> given = tokens(args);
    const std::string last = given.empty() ? std::string() : given.back();
    std::reverse(given.begin(), given.end()); // CLI11 takes the arguments from the back
    try {
        try {
            m_app->parse(given);
            take_words();
        } catch (const CLI::ArgumentMismatch&) {
            // Only the last argument can lack its value: the words before it come first.
            take_words();
            const auto missing = m_missing.find(last);
            stop_with_usage_error(err, missing != m_missing.end()
                                           ? missing->second
                                           : "option " + last + " needs a value");
        } catch (const CLI::ParseError& error) {
            stop_with_usage_error(err, error.what());
        }
    } catch (const CommandStop& stop) {
        return stop.status;
    }
    return std::nullopt;
}

} // namespace ostreva::cli
