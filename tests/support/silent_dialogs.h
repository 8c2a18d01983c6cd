#pragma once

#include "core/user_dialogs.h"

#include <string>
#include <vector>

namespace ostreva {

/// Dialogs nobody answers: every message is dropped, every question takes yes or its first
/// button.
struct SilentDialogs final : UserDialogs {
    void inform(const std::string&) override {}
    bool confirm(const std::string&) override { return true; }
    std::string choose(const std::string&, const std::string&,
                       const std::vector<std::string>& buttons) override {
        return buttons.empty() ? std::string() : buttons.front();
    }
};

} // namespace ostreva
