/*
 * Checks the text form of a row of cells: joining cells with commas, with quotes where a cell
 * needs them, and splitting such a line back into items. The two directions are first tested apart
 * against hand-written lines, so that a mistake shared by both cannot hide, and then together as a
 * round trip. The last test covers a vector passed in again after an earlier split.
 */
#include "core/comma_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ostreva {
namespace {

using Cells = std::vector<std::string>;

struct WriteCase {
    const char* name;
    Cells cells;
    std::string_view line;
};

TEST(CommaText, QuotesOnlyCellsThatNeedIt) {
    const WriteCase cases[] = {
        // written by hand from the quoting rule
        {"plain cells", {"n", "Nom", "Libellé"}, "n,Nom,Libellé"},
        {"blank", {"F 1.1", "x"}, "\"F 1.1\",x"},
        {"comma", {"a,b"}, "\"a,b\""},
        {"inner quote doubled", {"q\"r"}, "\"q\"\"r\""},
        {"tab is a control character", {"a\tb"}, "\"a\tb\""},
        {"empty cells written as nothing", {"", "a", "", ""}, ",a,,"},
        {"UTF-8 bytes are ordinary", {"é€", "°C"}, "é€,°C"},
        {"DEL is ordinary", {"a\x7f"}, "a\x7f"},
        {"no cell", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(comma_text(c.cells), c.line);
    }
}

TEST(CommaText, AppendsAfterWhatIsThere) {
    // The text already in out stays in front and gets no comma after it, so a caller can put its
    // own prefix before the cells.
    std::string out = "row:";
    append_comma_text(out, Cells{"a", "b c"});
    EXPECT_EQ(out, "row:a,\"b c\"");
}

struct SplitCase {
    const char* name;
    std::string_view line;
    Cells items;
};

TEST(CommaText, SplitsByTheReadingRules) {
    // Blanks separate items as commas do, yet "a," ends in an empty item and "a, " does not: the
    // last comma adds one only when nothing follows it.
    const SplitCase cases[] = {
        // each worked through the reading rules by hand
        {"empty between commas", "a,,b", {"a", "", "b"}},
        {"blank ends an item", "a b", {"a", "b"}},
        {"trailing comma", "a,", {"a", ""}},
        {"leading comma", ",a", {"", "a"}},
        {"empty line", "", {}},
        {"only blanks", "  \t ", {}},
        {"quoted items", " \"x y\",\"q\"\"r\"", {"x y", "q\"r"}},
        {"blanks around commas", "  a  ,  b  ", {"a", "b"}},
        {"comma then a blank is not last", "a, ", {"a"}},
        {"runs of blanks and tabs", "a \t  b", {"a", "b"}},
        {"unclosed quote takes the rest", "\"open, x", {"open, x"}},
        {"text right after a closing quote", "\"ab\"cd,e", {"ab", "cd", "e"}},
        {"empty quoted item", "\"\",a", {"", "a"}},
        {"only a doubled quote", "\"\"\"\"", {"\""}},
        {"UTF-8 bytes are ordinary", "é,°C", {"é", "°C"}},
        {"only commas", ",,", {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(split_comma_text(c.line), c.items);
    }
}

TEST(CommaText, ReadsBackWhatItWrites) {
    const Cells rows[] = {
        {"n", "Nom", "Libellé", "Date"},
        {"1", "F 1.1", "a,b", "q\"r"},
        {"", "", "x"},
        {"x", "", ""},
        {"tab\there", "line\r\nend", " lead", "trail "},
        {"\"", "\"\"", ",", " "},
        {"é€°", "日本", "Ÿ"},
    };
    for (const auto& cells : rows) {
        SCOPED_TRACE(comma_text(cells));
        EXPECT_EQ(split_comma_text(comma_text(cells)), cells);
    }
}

// Four items stand in the vector before the second call gives three, so a leftover "d" would show
// here, and the empty line then has to clear it.
TEST(CommaText, ReusedVectorHoldsOnlyTheNewItems) {
    std::vector<std::string> items;
    split_comma_text("a,b,c,d", items);
    split_comma_text("x,,", items);
    EXPECT_EQ(items, (Cells{"x", "", ""}));
    split_comma_text("", items);
    EXPECT_TRUE(items.empty());
}

} // namespace
} // namespace ostreva
