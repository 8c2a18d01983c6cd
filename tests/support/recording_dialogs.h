#pragma once

#include "core/user_dialogs.h"

#include <deque>
#include <string>
#include <vector>

namespace ostreva {

/// Dialogs for the widget tests: record what was said and asked, answer choices and
/// confirmations from scripts, with Cancel ("E") or No once a script is used up.
struct RecordingDialogs final : UserDialogs {
    std::vector<std::string> informed;
    std::vector<std::string> asked;
    std::deque<std::string> choices;
    std::deque<bool> confirmations;

    void inform(const std::string& text) override { informed.push_back(text); }
    bool confirm(const std::string& text) override {
        asked.push_back(text);
        if (confirmations.empty())
            return false;
        const bool answer = confirmations.front();
        confirmations.pop_front();
        return answer;
    }
    std::string choose(const std::string&, const std::string& text,
                       const std::vector<std::string>&) override {
        asked.push_back(text);
        if (choices.empty())
            return "E";
        std::string answer = choices.front();
        choices.pop_front();
        return answer;
    }
};

} // namespace ostreva
