/*
 * Puts questions into standard Qt message boxes. Texts pass through dialog_text to even out their
 * line breaks; choose labels its buttons through button_caption but hands back the original button
 * text, so a caller compares with what it passed in and not with a translated caption.
 */
#include "app/message_box_dialogs.h"

#include "app/language.h"

#include <QMessageBox>
#include <QPushButton>

namespace ostreva {

namespace {

// Language texts of the answers "Oui" and "Non".
constexpr int k_yes_text = 286;
constexpr int k_no_text = 287;

} // namespace

QString dialog_text(const std::string& text) {
    QString result = QString::fromStdString(text);
    // The pairs go before the lone "\r": the other way round, "a\r\nb" would end up with two
    // breaks instead of one.
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

QString button_caption(const std::string& button) {
    if (button == "O")
        return QString::fromStdString(texte_langue(k_yes_text));
    if (button == "N")
        return QString::fromStdString(texte_langue(k_no_text));
    if (button == "K")
        return QStringLiteral("OK");
    if (button == "E")
        return QMessageBox::tr("Cancel");
    return QString::fromStdString(button);
}

void MessageBoxDialogs::inform(const std::string& text) {
    QMessageBox::information(m_parent, QStringLiteral("Ostreva"), dialog_text(text));
}

bool MessageBoxDialogs::confirm(const std::string& text) {
    return QMessageBox::question(m_parent, QStringLiteral("Ostreva"), dialog_text(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

std::string MessageBoxDialogs::choose(const std::string& title, const std::string& text,
                                      const std::vector<std::string>& buttons) {
    QMessageBox box(QMessageBox::Question, dialog_text(title), dialog_text(text),
                    QMessageBox::NoButton, m_parent);
    // Runs parallel to buttons, so an index found here picks the text to return. The box owns the
    // buttons.
    std::vector<QPushButton*> pushed;
    for (const auto& button : buttons)
        pushed.push_back(box.addButton(button_caption(button), QMessageBox::AcceptRole));
    box.exec();
    for (std::size_t i = 0; i < pushed.size(); ++i) {
        if (box.clickedButton() == pushed[i])
            return buttons[i];
    }
    // Without a click on an added button the first text counts as the answer, or an empty one when
    // there were no buttons.
    return buttons.empty() ? std::string() : buttons.front();
}

} // namespace ostreva
