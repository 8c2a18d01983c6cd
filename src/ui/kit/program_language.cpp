/*
 * Holds the single language list behind the window's texts and brings Qt's own texts into the
 * matching language. The list is created on the first call and shared by reference, so loading
 * another language into it affects every later fetch, while strings already returned keep their
 * old text.
 */
#include "ui/kit/program_language.h"

#include "ui/kit/qt_text.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace ostreva {

namespace {

bool is_lower_letter(char c) {
    return c >= 'a' && c <= 'z';
}

} // namespace

LanguageTexts& current_language_texts() {
    static LanguageTexts texts;
    return texts;
}

std::string texte_langue(int n) {
    return current_language_texts().texte_langue(n);
}

QString language_text(int number) {
    return qt_text(current_language_texts().texte_langue(number));
}

std::string qt_language_code(std::string_view langage) {
    // The standard files and the user's "Ostreva_lng*.xx.txt" carry the language before ".txt".
    constexpr std::string_view suffix = ".txt";
    if (langage.size() > suffix.size() + 3 && langage.ends_with(suffix)) {
        // For "Ostreva_lng.fr.txt", 18 characters, this takes 3 from position 11, ".fr", and
        // returns "fr". Capitals, as in ".FR.txt", fall through to "en".
        const std::string_view code = langage.substr(langage.size() - suffix.size() - 3, 3);
        if (code[0] == '.' && is_lower_letter(code[1]) && is_lower_letter(code[2]))
            return std::string(code.substr(1));
    }
    return "en";
}

bool set_qt_language(std::string_view langage) {
    // One translator at a time, owned by the application; the pointer clears itself with it.
    static QPointer<QTranslator> installed;
    QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr)
        return false;
    // The old translator goes before the new one is loaded, so a failed load leaves none
    // installed. Deleting it also nulls the pointer, which keeps the next call from deleting it
    // twice.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    auto* translator = new QTranslator(application);
    const QString file = QStringLiteral("qtbase_") + qt_text(qt_language_code(langage));
    if (!translator->load(file, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace ostreva
