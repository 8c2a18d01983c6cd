#pragma once

#include "core/user_dialogs.h"

#include <QString>

#include <string>
#include <vector>

class QWidget;

namespace ostreva {

/// A message of the domain as a dialog shows it: "\r\n", "\n\r" and "\r" become line breaks.
QString dialog_text(const std::string& text);

/// The caption of a button letter of the program's questions: "O" yes, "N" no, "K" OK, "E"
/// cancel; any other text is its own caption.
QString button_caption(const std::string& button);

/// The domain's questions asked with plain message boxes, until the program's own message
/// dialog takes over.
class MessageBoxDialogs final : public UserDialogs {
public:
    explicit MessageBoxDialogs(QWidget* parent) : m_parent(parent) {}

    void inform(const std::string& text) override;
    bool confirm(const std::string& text) override;
    std::string choose(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons) override;

private:
    QWidget* m_parent;
};

} // namespace ostreva
