/*
 * Parses the text of a thermodynamic database into master species, aqueous species and phases, and
 * evaluates log K at a temperature. One pass over the lines keeps the current block and whether an
 * entry is open: a reaction or a phase name opens an entry, and the option lines after it fill the
 * last one stored, so line order matters. Reactions are split into terms and folded into one
 * signed list per entry. The first line that cannot be read ends the pass with a message and no
 * database. Names are copied into strings, so the result does not depend on the input text staying
 * alive.
 */
#include "chem/reaction_database.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <utility>

namespace ostreva {

namespace {

constexpr double k_kj_per_kcal = 4.184;
// In kJ so that it divides delta_h_kj directly, without a factor of 1000.
constexpr double k_gas_constant_kj = 0.0083147; // kJ/(mol·K)
constexpr double k_kelvin_25 = 298.15;

// The block the reader is in; lines under `other` are skipped without being checked.
enum class Block { other, masters, species, phases };

// A data block's keyword: capitals and underscores, as SOLUTION_SPECIES; a phase name in
// capitals alone (NAHCOLITE) has no underscore and is no keyword unless it is one of these.
bool is_keyword(std::string_view word) {
    // A digit, a lower-case letter or a parenthesis rules the word out at once, so "Calcite" and
    // "CO2(g)" never reach the list below.
    if (word.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") != std::string_view::npos)
        return false;
    return word.find('_') != std::string_view::npos || word == "PHASES" || word == "END" ||
           word == "RATES" || word == "SOLUTION" || word == "KNOBS" || word == "EXCHANGE" ||
           word == "SURFACE" || word == "SELECTED_OUTPUT" || word == "TITLE";
}

// Also drops the carriage return of files with CRLF line ends, which would otherwise stick to the
// last word and make a number there unreadable. The result is a view into the argument.
std::string_view trim_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Runs of blanks and tabs count as one separator, so no empty word comes out. The views point into
// the text and are valid only as long as it is.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t')
            ++i;
        if (i > start)
            out.push_back(text.substr(start, i - start));
    }
    return out;
}

std::optional<double> number(std::string_view text) {
    // std::from_chars accepts a leading minus but no plus, so "+1.5" has its sign removed first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used, so "2.5x" is no number, and isfinite turns away "inf" and
    // "nan", which from_chars would read.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string line_error(int line, std::string_view what, std::string_view text) {
    return "line " + std::to_string(line) + ": " + std::string(what) + ": " + std::string(text);
}

// "2 H+ + PO4-3" or "2H+ + PO4-3": each term with its coefficient (1 when none).
std::optional<std::vector<ReactionTerm>> side_terms(std::string_view side) {
    std::vector<ReactionTerm> terms;
    // A coefficient written as its own word waits here for the species that follows. In "2 H+ +
    // PO4-3", "2" sets pending to 2, "H+" takes it and resets it to 1, and "PO4-3" then gets 1.
    double pending = 1;
    bool have_pending = false;
    bool expect_term = true;
    for (std::string_view word : words(side)) {
        // Only a plus standing alone separates terms; the one in "H+" belongs to the name.
        if (word == "+") {
            // Refuses a leading or doubled plus, and also "2 + H+", because a bare number leaves a
            // term still expected.
            if (expect_term)
                return std::nullopt;
            expect_term = true;
            continue;
        }
        if (!expect_term)
            return std::nullopt;
        std::size_t digits = 0;
        while (digits < word.size() &&
               ((word[digits] >= '0' && word[digits] <= '9') || word[digits] == '.'))
            ++digits;
        // Nothing but digits and dots: a separate coefficient, of which a term may have one.
        if (digits == word.size()) {
            if (have_pending)
                return std::nullopt;
            const auto value = number(word);
            if (!value)
                return std::nullopt;
            pending = *value;
            have_pending = true;
            continue;
        }
        double coefficient = pending;
        if (digits > 0) {
            const auto value = number(word.substr(0, digits));
            // "2 3H+" would give the term two coefficients, so it is refused.
            if (!value || have_pending)
                return std::nullopt;
            coefficient = *value;
        }
        terms.push_back({std::string(word.substr(digits)), coefficient});
        pending = 1;
        have_pending = false;
        expect_term = false;
    }
    // An empty side, a trailing plus or a number with no species after it fails here, so a list
    // that is returned holds at least one term.
    if (expect_term || have_pending)
        return std::nullopt;
    return terms;
}

// The two sides as written, with no sign applied: species and phases give the sides opposite
// signs, so the reader does that.
struct Reaction {
    std::vector<ReactionTerm> left, right;
};

std::optional<Reaction> reaction(std::string_view text) {
    const auto equals = text.find('=');
    // Exactly one equals sign is allowed.
    if (equals == std::string_view::npos || text.find('=', equals + 1) != std::string_view::npos)
        return std::nullopt;
    auto left = side_terms(text.substr(0, equals));
    auto right = side_terms(text.substr(equals + 1));
    if (!left || !right)
        return std::nullopt;
    return Reaction{std::move(*left), std::move(*right)};
}

// Adds a term, merging a species met twice.
void add_term(std::vector<ReactionTerm>& terms, const std::string& species, double coefficient) {
    // Names must match exactly. A species on both sides keeps its place with the net coefficient,
    // even when that is 0.
    for (ReactionTerm& term : terms)
        if (term.species == species) {
            term.coefficient += coefficient;
            return;
        }
    terms.push_back({species, coefficient});
}

// The option lines shared by species and phases; false when the line is malformed.
bool read_log_k_line(std::string_view keyword, const std::vector<std::string_view>& fields,
                     LogKExpression& log_k, bool& known) {
    // Two outcomes are reported: the return value says whether the line could be read, and `known`
    // whether its keyword was handled here. An unknown option gives true with `known` false,
    // leaving the caller to handle or ignore it.
    known = true;
    if (keyword == "log_k" || keyword == "-log_k" || keyword == "logk") {
        if (fields.size() < 2)
            return false;
        const auto value = number(fields[1]);
        if (!value)
            return false;
        log_k.log_k25 = *value;
        return true;
    }
    if (keyword == "delta_h" || keyword == "-delta_h") {
        if (fields.size() < 2)
            return false;
        const auto value = number(fields[1]);
        if (!value)
            return false;
        double factor = 1; // kJ/mol unless the line says otherwise
        if (fields.size() >= 3) {
            const std::string_view unit = fields[2];
            if (unit == "kcal" || unit == "kcal/mol")
                factor = k_kj_per_kcal;
            else if (unit == "kJ" || unit == "kJ/mol" || unit == "kj")
                factor = 1;
            else if (unit == "cal" || unit == "cal/mol")
                factor = k_kj_per_kcal / 1000;
            else if (unit == "J" || unit == "J/mol")
                factor = 0.001;
            else
                return false;
        }
        // Stored in kJ/mol whatever the unit: 2 kcal becomes 2 · 4.184 = 8.368.
        log_k.delta_h_kj = *value * factor;
        return true;
    }
    if (keyword == "-analytical" || keyword == "-analytic" || keyword == "-analytical_expression" ||
        keyword == "-a_e") {
        // The keyword counts as a field, so 2 to 7 fields mean one to six coefficients.
        if (fields.size() < 2 || fields.size() > 7)
            return false;
        // Cleared first, so that a shorter line leaves its missing last terms at 0 instead of
        // keeping those of an earlier line.
        log_k.analytical = {};
        for (std::size_t i = 1; i < fields.size(); ++i) {
            const auto value = number(fields[i]);
            if (!value)
                return false;
            log_k.analytical[i - 1] = *value;
        }
        // From here on `at` uses the expression and ignores log_k25 and delta_h_kj, whichever
        // order the lines came in.
        log_k.has_analytical = true;
        return true;
    }
    known = false;
    return true;
}

} // namespace

double LogKExpression::at(double kelvin) const {
    if (has_analytical) {
        const auto& a = analytical;
        return a[0] + a[1] * kelvin + a[2] / kelvin + a[3] * std::log10(kelvin) +
               a[4] / (kelvin * kelvin) + a[5] * kelvin * kelvin;
    }
    return log_k25 -
           delta_h_kj / (k_gas_constant_kj * std::log(10.0)) * (1 / kelvin - 1 / k_kelvin_25);
}

int species_charge(std::string_view name) {
    // The last sign is the one that counts: "PO4-3" gives '-' and "3", hence -3, while "HCO3-" has
    // no digits after it and keeps the size of 1.
    const auto sign = name.find_last_of("+-");
    if (sign == std::string_view::npos)
        return 0;
    const std::string_view digits = name.substr(sign + 1);
    int size = 1;
    if (!digits.empty()) {
        for (char c : digits)
            if (c < '0' || c > '9')
                return 0; // a sign inside the formula, not a charge
        // The characters are known to be digits, so from_chars can fail only by overflow; it then
        // leaves size untouched, and the charge comes out as 0.
        size = 0;
        std::from_chars(digits.data(), digits.data() + digits.size(), size);
    }
    return name[sign] == '+' ? size : -size;
}

SpeciesDatabaseRead read_species_database(std::string_view text) {
    SpeciesDatabase database;
    Block block = Block::other;
    // While this is true, the list of the current block has at least one element, which is what
    // makes the calls to back() below valid.
    bool in_entry = false; // the last species or phase may take option lines
    int line_number = 0;
    std::size_t position = 0;
    // `<=` lets position equal the size, which yields one last empty line after a final newline;
    // the next step puts it past the size and ends the loop.
    while (position <= text.size()) {
        auto end = text.find('\n', position);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(position, end - position);
        position = end + 1;
        ++line_number;
        // The comment is cut before trimming, so a line holding only a comment counts as empty.
        // `raw` keeps its leading blanks for the indentation test.
        if (const auto hash = raw.find('#'); hash != std::string_view::npos)
            raw = raw.substr(0, hash);
        const std::string_view line = trim_blanks(raw);
        if (line.empty())
            continue;
        const bool indented = raw.front() == ' ' || raw.front() == '\t';
        const auto fields = words(line);
        const std::string_view first = fields.front();
        const bool keyword = !indented && fields.size() == 1 && is_keyword(first);
        if (keyword) {
            // A new block closes the entry, so an option at its top cannot attach to an entry from
            // an earlier block.
            in_entry = false;
            // The `break` for END leaves the line loop itself, the switch coming only later, so
            // the text after END is not read.
            if (first == "SOLUTION_MASTER_SPECIES")
                block = Block::masters;
            else if (first == "SOLUTION_SPECIES")
                block = Block::species;
            else if (first == "PHASES")
                block = Block::phases;
            else if (first == "END")
                break;
            else
                block = Block::other;
            continue;
        }
        switch (block) {
        case Block::other:
            break;
        case Block::masters: {
            if (fields.size() < 4)
                return {std::nullopt, line_error(line_number,
                                                 "a master species needs an element, "
                                                 "a species, an alkalinity and a "
                                                 "formula weight",
                                                 line)};
            MasterSpeciesEntry master;
            master.element = std::string(fields[0]);
            master.species = std::string(fields[1]);
            const auto alkalinity = number(fields[2]);
            if (!alkalinity)
                return {std::nullopt, line_error(line_number, "alkalinity is no number", line)};
            master.alkalinity = *alkalinity;
            // The weight may be a formula ("Ca" for Ca); only a number is kept.
            master.gfw = number(fields[3]).value_or(0);
            if (fields.size() >= 5)
                master.element_gfw = number(fields[4]).value_or(0);
            database.masters.push_back(std::move(master));
            break;
        }
        case Block::species: {
            // An equals sign marks a reaction; other lines in this block are options of the last
            // species.
            if (line.find('=') != std::string_view::npos) {
                const auto parsed = reaction(line);
                if (!parsed || parsed->right.empty() || parsed->left.empty())
                    return {std::nullopt, line_error(line_number, "unreadable reaction", line)};
                SpeciesEntry species;
                species.line = line_number;
                species.name = parsed->right.front().species;
                const double own = parsed->right.front().coefficient;
                if (own != 1)
                    return {std::nullopt, line_error(line_number,
                                                     "the species defined must come first "
                                                     "on the right with coefficient 1",
                                                     line)};
                // Left terms keep their sign and right ones are negated, which solves the reaction
                // for the species defined. "H2O = OH- + H+" defines OH- with H2O +1 and H+ -1.
                for (const ReactionTerm& term : parsed->left)
                    add_term(species.terms, term.species, term.coefficient);
                for (std::size_t i = 1; i < parsed->right.size(); ++i)
                    add_term(species.terms, parsed->right[i].species,
                             -parsed->right[i].coefficient);
                database.species.push_back(std::move(species));
                in_entry = true;
                break;
            }
            if (!in_entry)
                return {std::nullopt,
                        line_error(line_number, "an option before any reaction", line)};
            SpeciesEntry& species = database.species.back();
            bool known = false;
            if (!read_log_k_line(first, fields, species.log_k, known))
                return {std::nullopt, line_error(line_number, "unreadable value", line)};
            // Options that are neither log K lines nor -gamma are passed over without an error.
            if (!known && (first == "-gamma" || first == "-g")) {
                if (fields.size() != 3)
                    return {std::nullopt, line_error(line_number, "-gamma needs a and b", line)};
                const auto a = number(fields[1]);
                const auto b = number(fields[2]);
                if (!a || !b)
                    return {std::nullopt, line_error(line_number, "unreadable value", line)};
                species.gamma = std::array<double, 2>{*a, *b};
            }
            break;
        }
        case Block::phases: {
            if (line.find('=') != std::string_view::npos) {
                // A phase takes one reaction: once its formula is set, a second equation is
                // refused until another name line opens a new phase.
                if (!in_entry || !database.phases.back().formula.empty())
                    return {std::nullopt,
                            line_error(line_number, "a reaction without its phase name", line)};
                const auto parsed = reaction(line);
                if (!parsed || parsed->left.empty())
                    return {std::nullopt, line_error(line_number, "unreadable reaction", line)};
                PhaseEntry& phase = database.phases.back();
                phase.formula = parsed->left.front().species;
                // The signs are the reverse of those for species, because the solid stands on the
                // left: "CaCO3 = CO3-2 + Ca+2" gives the formula CaCO3 and both ions +1.
                for (std::size_t i = 1; i < parsed->left.size(); ++i)
                    add_term(phase.terms, parsed->left[i].species, -parsed->left[i].coefficient);
                for (const ReactionTerm& term : parsed->right)
                    add_term(phase.terms, term.species, term.coefficient);
                break;
            }
            // A name line starts in the first column without a dash, and only its first word is
            // kept. The options of a phase must therefore be indented or begin with '-'.
            if (!indented && first.front() != '-') {
                PhaseEntry phase;
                phase.name = std::string(first);
                phase.line = line_number;
                database.phases.push_back(std::move(phase));
                in_entry = true;
                break;
            }
            if (!in_entry)
                return {std::nullopt, line_error(line_number, "an option before any phase", line)};
            bool known = false;
            // `known` is not consulted afterwards, so other phase options are ignored.
            if (!read_log_k_line(first, fields, database.phases.back().log_k, known))
                return {std::nullopt, line_error(line_number, "unreadable value", line)};
            break;
        }
        }
    }
    // Masters and species are required; a database without phases is accepted.
    if (database.masters.empty())
        return {std::nullopt, "no SOLUTION_MASTER_SPECIES"};
    if (database.species.empty())
        return {std::nullopt, "no SOLUTION_SPECIES"};
    return {std::move(database), {}};
}

} // namespace ostreva
