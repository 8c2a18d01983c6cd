#pragma once

#include "diagrams/xy/geometry.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ostreva {

/// Classes the class table holds, and so most classes `Edit17` accepts.
inline constexpr int k_frequency_classes = 255;

/// One class of the histogram.
struct FrequencyClass {
    int count = 0;
    double centre = 0;  // w·k − w / 2 for class k
    double percent = 0; // count × 100 / total
};

/// What "Calcul" asks for.
struct FrequencyOptions {
    double width = 1;        // class width w, the X "pas" (0 counts as 1)
    int classes = 8;         // `Edit17`, held to 1..255
    bool cumulative = false; // "cumulée"
};

/// The class table of a histogram.
struct FrequencyTable {
    std::array<FrequencyClass, k_frequency_classes> classes{}; // class k at index k − 1
    int shown = 0;                                             // classes drawn, n
    int total = 0;      // values counted into some class of the table
    bool valid = false; // false for a negative width: nothing was counted
};

/// `Edit17` held to 1..255.
int frequency_class_count(int classes);

/// The histogram of the values: class index ⌊value / w⌋, from 0 to 254 counted (into the total
/// too), others left out; cumulated over the first n classes when asked; percentages of the
/// total. A negative or non-finite width is refused.
FrequencyTable frequences(std::span<const double> values, const FrequencyOptions& options);

/// Which analyses the histogram counts: every one, or those whose trimmed "Groupe" cell is the
/// trimmed group (`CheckBox20` with `Edit21`); with neither, none.
struct FrequencyChoice {
    bool all_groups = true;
    bool one_group = false;
    std::string group = "1";
};

/// The values the histogram counts of the X quantity, rows 1..analysis_count: the cell's field
/// by unit inside the ion block (meq/L field 2, mg/L field 1, "Fact. Conc." field 5), field 1
/// outside it; only fields that are numbers.
std::vector<double> frequency_values(const TextGrid& grid, int analysis_count,
                                     const XYQuantity& quantity, XYUnit unit,
                                     const FrequencyChoice& choice);

/// The result line `Edit22`: n + " classes [" + the X "pas" cell + "]  n=" + total; empty when
/// nothing was counted.
std::string frequency_result(const FrequencyTable& table, std::string_view step_cell);

} // namespace ostreva
