#include "ui/kit/replace_question.h"

#include "core/user_dialogs.h"
#include "ui/kit/program_language.h"

namespace ostreva {

namespace {

constexpr int k_replace_read_only = 1160;

} // namespace

std::optional<ReadOnlyTarget> ask_before_replacing(const std::filesystem::path& target,
                                                   const std::string& shown_name,
                                                   UserDialogs& dialogs) {
    // A target that is refused for another reason is left to the writer, whose message says why.
    if (check_write_target(target).state != TargetState::read_only)
        return ReadOnlyTarget::refuse;
    if (!dialogs.confirm(texte_langue(k_replace_read_only) + "\r" + shown_name))
        return std::nullopt;
    return ReadOnlyTarget::replace;
}

} // namespace ostreva
