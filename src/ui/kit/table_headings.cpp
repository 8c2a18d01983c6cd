#include "ui/kit/table_headings.h"

#include "core/language.h"
#include "ui/kit/qt_text.h"

namespace ostreva {

namespace {

struct HeadingText {
    std::string_view heading; // as the data file stores it
    int text;
};

// "Gr.", "Polyg.", "g/Mol" and the log K columns read alike in every language and keep their
// stored form.
constexpr HeadingText k_heading_texts[] = {
    {"Groupe", 1139}, {"Légende", 1140},      {"Fond", 1141},
    {"Bord", 1142},   {"Affiche", 1143},      {"Taille", 1144},
    {"Penché", 1145}, {"Plein", 1146},        {"épais.", 1147},
    {"Croix", 1148},  {"espèce", 1150},       {"charge", 1165},
    {"n°", 419},      {"minéral_ions", 1162}, {"équilibre", 1163},
    {"cste", 1164},   {"style tirets", 1166}, {"épaisseur", 652},
};

} // namespace

QString table_heading_text(std::string_view heading, const LanguageTexts& texts) {
    for (const HeadingText& entry : k_heading_texts) {
        if (entry.heading == heading && entry.text < texts.size())
            return qt_text(texts.texte_langue(entry.text));
    }
    return qt_text(heading);
}

} // namespace ostreva
