#pragma once

#include <string>
#include <vector>

namespace ostreva {

/// What domain code asks or tells the user. The GUI answers with its message dialog, the batch
/// tool prints to standard error and takes the default, tests answer from a script.
struct UserDialogs {
    virtual ~UserDialogs() = default;
    /// Shows a message that needs no answer.
    virtual void inform(const std::string& text) = 0;
    /// Asks a Yes/No question; true for Yes.
    virtual bool confirm(const std::string& text) = 0;
    /// Asks the user to pick one of the buttons; returns the chosen button's text.
    virtual std::string choose(const std::string& title, const std::string& text,
                               const std::vector<std::string>& buttons) = 0;
};

/// Reports the progress of a long loop and carries the user's request to stop it.
struct Progress {
    virtual ~Progress() = default;
    virtual void step(int row, int rows) = 0;
    virtual bool stop_requested() const = 0;
};

/// Progress that shows nothing and never stops.
struct NoProgress final : Progress {
    void step(int, int) override {}
    bool stop_requested() const override { return false; }
};

} // namespace ostreva
