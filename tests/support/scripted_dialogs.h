#pragma once

#include "core/user_dialogs.h"

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {

/// Dialogs for tests: every message and question is written down in the order it came, and
/// each question takes the next answer of its script. Once a script is used up the question
/// gets the unscripted answer, by default Yes or the first button, as a user pressing Return.
class ScriptedDialogs final : public UserDialogs {
public:
    enum class Kind { inform, confirm, choose };
    struct Call {
        std::string title; // empty but for choose
        std::string text;
        std::vector<std::string> buttons; // empty but for choose
        Kind kind = Kind::choose;
        friend bool operator==(const Call&, const Call&) = default;
    };
    using ChoiceRule = std::function<std::string(const std::vector<std::string>& buttons)>;

    /// What an unscripted question gets.
    enum class Unscripted {
        yes_first_button, // Yes, the first button (the user presses Return)
        no_first_button,  // No, the first button
        no_cancel,        // No, "E" (the user presses Escape)
    };

    ScriptedDialogs() = default;
    explicit ScriptedDialogs(Unscripted unscripted)
        : unscripted_confirm(unscripted == Unscripted::yes_first_button) {
        if (unscripted == Unscripted::no_cancel)
            unscripted_choice = always("E");
    }
    /// Dialogs whose unscripted choices follow a rule of the test's own; confirm says Yes.
    explicit ScriptedDialogs(ChoiceRule rule) : unscripted_choice(std::move(rule)) {}

    /// Returns dialogs that answer both kinds of question from `choices`, a script of letters
    /// ("O" is Yes), with No and Cancel ("E") once it is used up.
    static ScriptedDialogs letter_script() {
        ScriptedDialogs dialogs{Unscripted::no_cancel};
        dialogs.confirm_reads_choices = true;
        return dialogs;
    }
    /// Returns the first button's text, or "" when there is none.
    static std::string first_button(const std::vector<std::string>& buttons) {
        return buttons.empty() ? std::string() : buttons.front();
    }
    /// Returns a rule that answers every choice with the same text.
    static ChoiceRule always(std::string answer) {
        return [answer = std::move(answer)](const std::vector<std::string>&) { return answer; };
    }

    void inform(const std::string& text) override { calls.push_back({{}, text, {}, Kind::inform}); }
    bool confirm(const std::string& text) override {
        calls.push_back({{}, text, {}, Kind::confirm});
        if (confirm_reads_choices)
            return next_choice({"O", "N"}) == "O";
        if (confirmations.empty())
            return unscripted_confirm;
        const bool answer = confirmations.front();
        confirmations.pop_front();
        return answer;
    }
    std::string choose(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override {
        calls.push_back({title, text, buttons, Kind::choose});
        if (while_asked)
            while_asked();
        return next_choice(buttons);
    }

    /// Returns the text of every call of one kind, in order.
    std::vector<std::string> texts(Kind kind) const {
        std::vector<std::string> found;
        for (const Call& call : calls)
            if (call.kind == kind)
                found.push_back(call.text);
        return found;
    }
    /// Returns the messages shown.
    std::vector<std::string> informed() const { return texts(Kind::inform); }
    /// Returns the Yes/No questions asked.
    std::vector<std::string> confirmed() const { return texts(Kind::confirm); }
    /// Returns the text of every question, confirmations and choices, in order.
    std::vector<std::string> questions() const {
        std::vector<std::string> found;
        for (const Call& call : calls)
            if (call.kind != Kind::inform)
                found.push_back(call.text);
        return found;
    }
    /// Returns every call as one line: a choice as its title, the joint and its text, a message
    /// or a confirmation as its text.
    std::vector<std::string> lines(const std::string& joint) const {
        std::vector<std::string> found;
        for (const Call& call : calls)
            found.push_back(call.kind == Kind::choose ? call.title + joint + call.text : call.text);
        return found;
    }
    /// Returns the choices offered, with their titles and buttons.
    std::vector<Call> chosen() const {
        std::vector<Call> found;
        for (const Call& call : calls)
            if (call.kind == Kind::choose)
                found.push_back(call);
        return found;
    }

    /// Forgets the messages shown so far.
    void forget_informed() {
        forget([](Kind kind) { return kind == Kind::inform; });
    }
    /// Forgets the Yes/No questions asked so far.
    void forget_confirmed() {
        forget([](Kind kind) { return kind == Kind::confirm; });
    }
    /// Forgets the questions of both kinds asked so far.
    void forget_questions() {
        forget([](Kind kind) { return kind != Kind::inform; });
    }

    std::vector<Call> calls;
    /// Answers to choose, in order: the button's text.
    std::deque<std::string> choices;
    /// Answers to confirm, in order: true for Yes.
    std::deque<bool> confirmations;
    /// The answer to confirm once `confirmations` is used up.
    bool unscripted_confirm = true;
    /// The answer to choose once `choices` is used up.
    ChoiceRule unscripted_choice = first_button;
    /// When on, confirm takes the next of `choices` as well and says Yes to "O", so one script
    /// of letters answers both kinds of question in the order they come.
    bool confirm_reads_choices = false;
    /// When on, "O" and "N" in `choices` stand for the first and second buttons, whatever their
    /// captions (the letters of a Yes/No/Cancel box).
    bool letters_pick_buttons = false;
    /// Runs while a choice is on screen, before it is answered (the user thinking it over).
    std::function<void()> while_asked;

private:
    template <typename Which> void forget(Which which) {
        std::erase_if(calls, [&](const Call& call) { return which(call.kind); });
    }
    std::string next_choice(const std::vector<std::string>& buttons) {
        if (choices.empty())
            return unscripted_choice(buttons);
        std::string answer = std::move(choices.front());
        choices.pop_front();
        if (letters_pick_buttons) {
            if (answer == "O" && !buttons.empty())
                return buttons[0];
            if (answer == "N" && buttons.size() > 1)
                return buttons[1];
        }
        return answer;
    }
};

} // namespace ostreva
