/*
 * Runs number fields through check_number_fields against scripted dialogs, which record what the
 * user would be told instead of opening a window. A table of cases fixes the bounds of each rule
 * and the exact French message, then a second test fixes the order of the fields and the effect of
 * the check box a field may depend on. The last test compares the caption a wrapped control shows,
 * and the width it asks for, with those of a plain button.
 */
#include "support/scripted_dialogs.h"
#include "support/separator_scope.h"
#include "ui/diagrams/option_controls.h"

#include <QCheckBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostreva {
namespace {

struct FieldCase {
    const char* name;
    NumberRule rule;
    // The two open rules refuse the lowest itself, so 0 fails where the lowest is 0. The highest
    // is accepted: 1000000 holds under above_and_at_most with 1e6. Under above, the message leaves
    // the highest unsaid.
    double lowest, highest;
    // Blanks around the text do not count: " 25 " holds as 25, and a field of two blanks is quoted
    // in the message as empty.
    const char* text;
    const char* told; // empty: the field holds; otherwise the whole message
};

// The messages are those the Piper (integer, from_to), Schoeller (above) and Stiff
// (above_and_at_most) windows gave before they shared the check, written out by hand.
constexpr FieldCase field_cases[] = {
    {"whole number inside", NumberRule::integer, 1, 1000, " 25 ", ""},
    {"whole number at its lowest", NumberRule::integer, 1, 1000, "1", ""},
    {"whole number below its lowest", NumberRule::integer, 1, 1000, "0",
     "Le champ « champ » (Edit9) doit contenir un nombre entier de 1 à 1000 ; il contient « 0 »."
     "\nLe diagramme n'est pas redessiné."},
    {"decimal in a whole-number field", NumberRule::integer, 0, 1000, "1,5",
     "Le champ « champ » (Edit9) doit contenir un nombre entier de 0 à 1000 ; il contient "
     "« 1,5 ».\nLe diagramme n'est pas redessiné."},
    {"number at its lowest", NumberRule::from_to, 0, 100, "0", ""},
    {"number over its highest", NumberRule::from_to, 0, 100, "100,5",
     "Le champ « champ » (Edit9) doit contenir un nombre de 0 à 100 ; il contient « 100,5 »."
     "\nLe diagramme n'est pas redessiné."},
    {"empty number", NumberRule::from_to, 0, 100, "  ",
     "Le champ « champ » (Edit9) doit contenir un nombre de 0 à 100 ; il contient «  »."
     "\nLe diagramme n'est pas redessiné."},
    {"above 0, just", NumberRule::above, 0, 1e300, "0,001", ""},
    {"0 where only above 0 is allowed", NumberRule::above, 0, 1e300, "0",
     "Le champ « champ » (Edit9) doit contenir un nombre plus grand que 0 ; il contient « 0 »."
     "\nLe diagramme n'est pas redessiné."},
    {"at the highest of an open range", NumberRule::above_and_at_most, 0, 1e6, "1000000", ""},
    {"over the highest of an open range", NumberRule::above_and_at_most, 0, 1e6, "2000000",
     "Le champ « champ » (Edit9) doit contenir un nombre supérieur à 0 et au plus 1e+06 ; il "
     "contient « 2000000 ».\nLe diagramme n'est pas redessiné."},
    {"text in a number field", NumberRule::above_and_at_most, 0, 1e6, "beaucoup",
     "Le champ « champ » (Edit9) doit contenir un nombre supérieur à 0 et au plus 1e+06 ; il "
     "contient « beaucoup ».\nLe diagramme n'est pas redessiné."},
};

TEST(NumberFields, HoldOrTellTheUserWhatTheFieldMustHold) {
    // The cases write decimals with a comma, as in "0,001", so the separator is fixed for the
    // whole test.
    const SeparatorScope separator(',');
    QLineEdit edit;
    edit.setObjectName(QStringLiteral("Edit9"));
    for (const FieldCase& c : field_cases) {
        SCOPED_TRACE(c.name);
        edit.setText(QString::fromUtf8(c.text));
        // New dialogs for each case, so that informed() holds the messages of this case alone.
        ScriptedDialogs dialogs{ScriptedDialogs::Unscripted::no_cancel};
        const bool holds =
            check_number_fields({{&edit, "champ", c.lowest, c.highest, c.rule}}, dialogs);
        const std::string told = c.told;
        EXPECT_EQ(holds, told.empty());
        if (told.empty()) {
            EXPECT_TRUE(dialogs.informed().empty());
            continue;
        }
        // Stops the test here when the count is wrong, because the next line reads the first
        // message.
        ASSERT_EQ(dialogs.informed().size(), 1u);
        EXPECT_EQ(dialogs.informed()[0], told);
        EXPECT_EQ(edit.selectedText(), edit.text()) << "the wrong text is selected for retyping";
    }
}

// All three texts are wrong numbers, so the single message shows which field was reached first.
// With the box clear the first field is passed over and Edit8 is told; the third, just as wrong,
// is not mentioned.
TEST(NumberFields, StopAtTheFirstWrongFieldAndSkipThoseWhoseBoxIsClear) {
    QLineEdit empty_cell(QStringLiteral("rien"));
    QLineEdit spacing(QStringLiteral("x"));
    QLineEdit height(QStringLiteral("y"));
    spacing.setObjectName(QStringLiteral("Edit8"));
    QCheckBox empty_cell_used;
    const std::vector<NumberField> fields = {
        {&empty_cell, "cellule vide (meq)", 0, 1e300, NumberRule::above, &empty_cell_used},
        {&spacing, "écart des tirets", 0, 1000, NumberRule::integer},
        {&height, "taille de la légende", 0, 1000, NumberRule::integer},
    };
    ScriptedDialogs dialogs{ScriptedDialogs::Unscripted::no_cancel};
    EXPECT_FALSE(check_number_fields(fields, dialogs));
    ASSERT_EQ(dialogs.informed().size(), 1u);
    EXPECT_NE(dialogs.informed()[0].find("(Edit8)"), std::string::npos) << dialogs.informed()[0];

    // With its box ticked the first field counts again and comes before Edit8. The dialogs are the
    // same as above, so its message is the second, at index 1.
    empty_cell_used.setChecked(true);
    EXPECT_FALSE(check_number_fields(fields, dialogs));
    ASSERT_EQ(dialogs.informed().size(), 2u);
    EXPECT_NE(dialogs.informed()[1].find("cellule vide"), std::string::npos)
        << dialogs.informed()[1];
}

TEST(WrappedChoice, ShowsItsCaptionAsAButtonWould) {
    struct Case {
        const char* caption;
        const char* shown; // as QAbstractButton draws it
    };
    constexpr Case cases[] = {
        {"n && b", "n & b"},     // the black and white choice of the Piper page
        {"&Couleur", "Couleur"}, // a shortcut mark
        {"a && &b &&", "a & b &"},
        {"sans", "sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(shown_caption(QString::fromUtf8(c.caption)), QString::fromUtf8(c.shown));
    }
    // the control measures the caption it shows, the ampersand once
    WrappedChoice<QCheckBox> doubled(nullptr);
    doubled.setText(QStringLiteral("n && b"));
    // Taking the width of "n & b" from the size hint must leave exactly what a control without
    // text asks for. Measuring the raw "n && b" would leave one ampersand too many.
    EXPECT_EQ(doubled.sizeHint().width() -
                  doubled.fontMetrics().horizontalAdvance(QStringLiteral("n & b")),
              WrappedChoice<QCheckBox>(nullptr).sizeHint().width());
}

} // namespace
} // namespace ostreva
