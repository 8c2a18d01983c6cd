#include "chem/calculation.h"

#include "chem/activity.h"
#include "chem/carbonate.h"
#include "chem/constants.h"
#include "chem/corrections.h"
#include "chem/indices.h"
#include "chem/ion_pair_cells.h"
#include "chem/ion_pair_model.h"
#include "chem/row_state.h"
#include "core/analysis_table.h"
#include "core/document.h"
#include "core/ion_columns.h"
#include "core/ions.h"
#include "core/language.h"
#include "core/numbers.h"
#include "core/text.h"
#include "core/user_dialogs.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <thread>
#include <utility>

namespace ostreva {

namespace {

using Clock = std::chrono::steady_clock;

// How many row numbers a summary of repeated messages names.
constexpr std::size_t k_rows_named = 10;
// Compared with the time since the start of the reading, when there was one, and not with the run
// alone.
constexpr double k_long_run_seconds = 30;

// The count goes through a double, which holds integers exactly up to 2^53.
std::string int_text(long long value) {
    return general_form(static_cast<double>(value));
}

// "<what> : ligne(s) n° " and the first rows of the list; empty for an empty list.
std::string rows_named(const std::vector<int>& rows, std::string_view what) {
    if (rows.empty())
        return {};
    std::string text(what);
    text += " : ligne";
    if (rows.size() > 1)
        text += 's';
    text += " n° ";
    const std::size_t named = std::min(rows.size(), k_rows_named);
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0)
            text += ", ";
        text += int_text(rows[i]);
    }
    if (rows.size() > named)
        text += " ...";
    return text;
}

// A message that would come back row after row: the first is shown at once, the others are
// counted and named in one message at the end of the run.
class RepeatedMessage {
public:
    explicit RepeatedMessage(UserDialogs& dialogs) : m_dialogs(dialogs) {}

    // The first message is shown and leaves no trace in the counters. Three messages from row 4
    // and one from row 9 therefore end with `m_further` at 3 and `m_rows` at {4, 9}: row 4 is
    // named because of its second message. A row number of 0 is counted but not named.
    void report(int row, const std::string& text) {
        if (!m_shown) {
            m_shown = true;
            m_dialogs.inform(text);
            return;
        }
        ++m_further;
        if (row > 0 && (m_rows.empty() || m_rows.back() != row))
            m_rows.push_back(row);
    }

    // "<count> <what>" and the first rows concerned; empty when nothing repeated.
    std::string summary(std::string_view what) const {
        // The count is of messages and the list is of rows, so the two can differ. With 12 further
        // messages from rows 2 to 13, the text starts with 12, names rows 2 to 11 and closes with
        // " ...".
        if (m_further == 0)
            return {};
        std::string text = int_text(m_further);
        text += ' ';
        text += what;
        if (!m_rows.empty()) {
            text += " : ligne";
            if (m_rows.size() > 1)
                text += 's';
            text += " n° ";
            const std::size_t named = std::min(m_rows.size(), k_rows_named);
            for (std::size_t i = 0; i < named; ++i) {
                if (i > 0)
                    text += ", ";
                text += int_text(m_rows[i]);
            }
            if (m_rows.size() > named)
                text += " ...";
        }
        return text;
    }

private:
    UserDialogs& m_dialogs;
    bool m_shown = false;
    // Messages after the first one, so 0 means that no summary is due even if one message was
    // shown.
    long long m_further = 0;
    std::vector<int> m_rows; // increasing: rows are visited in order
};

// Where the messages of a run's rows go: the conversion reports of `lire_nombre` and the
// wrong pH values.
class RowMessages : public NumberErrors {
public:
    virtual void set_row(int row) = 0;
    virtual void wrong_ph(int row, const std::string& text) = 0;
};

enum class MessageKind : char { conversion, wrong_ph };

// A message of a row, kept by a worker thread until the rows before it have told theirs.
struct LoggedMessage {
    int row = 0;
    MessageKind kind = MessageKind::conversion;
    std::string text;
};

// The messages of the rows as the user sees them: the first of each kind is shown at once, the
// others are counted by row for the closing summary.
class ConversionReports final : public RowMessages {
public:
    explicit ConversionReports(UserDialogs& dialogs) : m_repeated(dialogs), m_ph(dialogs) {}

    void set_row(int row) override { m_row = row; }
    std::string summary() const { return m_repeated.summary("autres erreurs de conversion"); }
    std::string ph_summary() const { return m_ph.summary("autres lignes avec un pH erroné"); }

    void conversion_error(const std::string& message) override {
        m_repeated.report(m_row, message);
    }
    void wrong_ph(int row, const std::string& text) override { m_ph.report(row, text); }
    void replay(const LoggedMessage& message) {
        if (message.kind == MessageKind::wrong_ph)
            m_ph.report(message.row, message.text);
        else
            m_repeated.report(message.row, message.text);
    }

private:
    RepeatedMessage m_repeated;
    RepeatedMessage m_ph;
    int m_row = 0;
};

// The messages of the rows a worker thread computes, in its order of rows.
class MessageLog final : public RowMessages {
public:
    void set_row(int row) override { m_row = row; }
    void conversion_error(const std::string& message) override {
        m_messages.push_back({m_row, MessageKind::conversion, message});
    }
    void wrong_ph(int row, const std::string& text) override {
        m_messages.push_back({row, MessageKind::wrong_ph, text});
    }
    std::vector<LoggedMessage>& messages() { return m_messages; }

private:
    std::vector<LoggedMessage> m_messages;
    int m_row = 0;
};

// Sum, minimum and maximum of a quantity over the rows that have it. A row whose figure is no
// finite number (a pH far out of range gives an infinite conductivity) has no figure to give:
// it would turn the run's mean into "NAN" for every other row.
struct RunStatistic {
    double sum = 0;
    // The first value between -300000 and 300000 replaces both starting points. While `count` is 0
    // they are not results, which is why `rounded_range` looks at the count first.
    double minimum = 300000;
    double maximum = -300000;
    long long count = 0;

    void add(double x) {
        if (!std::isfinite(x))
            return;
        sum += x;
        minimum = std::min(minimum, x);
        maximum = std::max(maximum, x);
        ++count;
    }
    // The mean over the rows that have the quantity: rows without it would pull it to 0.
    // `nearbyint` rounds halves to even in the default rounding mode.
    double rounded_mean() const {
        return count > 0 ? std::nearbyint(sum / static_cast<double>(count)) : 0;
    }
    double rounded_range() const { return count > 0 ? std::nearbyint(maximum - minimum) : 0; }
};

// One column of the ion sums, with what `sommes_ions` needs of its species.
struct SumColumn {
    int column = -1;
    int ion = 0;
    int charge = 0;
    double z2 = 0;
    // Kept apart from `charge` because the meq of anions are summed as positive numbers too.
    double abs_z = 0;
    double molar_mass = 0;
    double factor = 1;
};

// -1 marks a column the table does not have. Each index must be tested before it reaches `cell`;
// for `ccalc`, `refaire` and `fi` the caller of the writing method does it.
struct DriverColumns {
    int t = -1, ph = -1, c25 = -1, cc_pct = -1, refaire = -1, cations = -1, anions = -1, fi = -1;
    int h3o = -1, oh = -1, hco3 = -1, al = -1;
    int balance = -1, tds = -1, ccalc = -1;
};

// A lone comma or point counts as an empty cell, so it means a missing value and does not go
// through the number conversion.
bool empty_or_separator(std::string_view trimmed) {
    return trimmed.empty() || trimmed == "," || trimmed == ".";
}

// Values above -0.5 take the plus sign, so that a small negative one does not show as a negative
// zero: -0.3 is formatted as 0.3 behind "+". From -0.5 down the value brings its own minus sign.
std::string percent_text(double x) {
    return format_pattern(x > -0.5 ? "+0%" : "0%", x > -0.5 ? std::fabs(x) : x);
}

// Fractions of a second are cut off and a negative duration counts as 0. 3725.9 s becomes 3725,
// that is 1 hour, 3725 / 60 % 60 = 2 minutes and 5 seconds. The hours do not wrap at 24.
std::string clock_text(double seconds) {
    const auto whole = static_cast<long long>(std::max(seconds, 0.0));
    std::string text = format_pattern("00", static_cast<double>(whole / 3600));
    text += ':';
    text += format_pattern("00", static_cast<double>(whole / 60 % 60));
    text += ':';
    text += format_pattern("00", static_cast<double>(whole % 60));
    return text;
}

// The setters below rewrite a cell in place, so that it keeps its storage from run to run.
void set_fixe(std::string& cell, int w, int d, double x) {
    cell.clear();
    append_fixe(cell, w, d, x);
}

void set_general_form(std::string& cell, double x) {
    cell.clear();
    append_general_form(cell, x);
}

// The number of decimals is chosen before rounding: 12.3 gets none, 3.4 gets one, 0.5 gets three,
// and 9.97 still gets one and shows as 10.0.
void set_ccalc_text(std::string& cell, double ccalc) {
    const int decimals = ccalc >= 10 ? 0 : (ccalc >= 1 ? 1 : 3);
    set_fixe(cell, 5, decimals, ccalc);
}

double seconds_between(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// What a worker thread keeps of a row for the pass in row order after it: the run's statistics,
// and what the BCa correction reads.
struct RowOutcome {
    std::optional<double> balance;
    std::optional<double> deviation;
    double tds = 0;
    double cations = 0;
    double anions = 0;
    SpeciesState ca, hco3, mg, na;
};

// The run over the rows: columns and species found once, a working record reused row by row.
class CalculationRun {
public:
    CalculationRun(Document& document, const CalcOptions& options, const ConstantsTable& constants,
                   const IonTable& ions, Progress& progress, const LanguageTexts& texts,
                   ConversionReports& reports)
        : m_document(document), m_table(document.table.grid), m_options(options), m_ions(ions),
          m_progress(progress), m_reports(reports), m_shown(&reports),
          m_index(find_ion_index(ions)),
          m_row(RowContext{m_table, 0, ions, m_index, constants, options, m_species, &reports}),
          m_constant_set(find_run_constants(constants, &reports)),
          m_activity_columns(find_activity_columns(m_table, ions)),
          m_activity_fields(m_table, ions), m_carbonate_columns(find_carbonate_columns(m_table)),
          m_index_columns(find_index_columns(m_table)), m_bca(m_table, options, texts) {}
    // A worker thread's copy of a run made ready by `prepare`: its own working record and
    // speciation workspace, its messages logged.
    CalculationRun(const CalculationRun& prepared, RowMessages& log);
    CalculationRun(const CalculationRun&) = delete;
    CalculationRun& operator=(const CalculationRun&) = delete;

    /// The rows on one thread, or split over `threads` worker threads when there are enough.
    void run(const DriverColumns& columns, int threads, RunSummary& summary);
    /// Takes the ion-pair model for the activity cells (null: those cells are emptied).
    void use_ion_pairs(const SpeciationModel* model);
    /// The rows the ion-pair model could not speciate, and why.
    std::string ion_pair_summary() const;
    /// One message for each kind of doubtful speciation, naming its rows.
    std::vector<std::string> ion_pair_warnings() const;

    const RunStatistic& balances() const { return m_balances; }
    const RunStatistic& deviations() const { return m_deviations; }
    bool other_water_type_seen() const { return m_bca.other_water_type_seen(); }

private:
    void prepare(const DriverColumns& columns);
    void read_ion_cells();
    void reread(int sum_position);
    void sommes_ions();
    bool ionic_strength_ok() const { return m_row.ionic_strength >= 0; }
    void h3o_oh(double free_h, double free_oh, double& h3o_mg, double& oh_mg) const;
    void write_water_ions(double h3o_mg, double oh_mg);
    void water_ion_gammas();
    [[nodiscard]] bool hydronium_and_ionic_strength();
    void balance_sums_tds();
    void conductivity();
    void refaire();
    void ionic_strength_cell();
    double row_temperature() const;
    void check_ph();
    void speciate_row();
    [[nodiscard]] bool compute_row(int r);
    bool every_ionic_strength_positive() const;
    void run_one_thread(RunSummary& summary, int n);
    void run_threads(RunSummary& summary, int n, int threads);
    void keep_outcome(RowOutcome& outcome) const;
    void finish_row(int r, const RowOutcome& outcome);

    Document& m_document;
    TextGrid& m_table;
    const CalcOptions& m_options;
    const IonTable& m_ions;
    Progress& m_progress;
    RowMessages& m_reports;
    ConversionReports* m_shown = nullptr; // the messages as shown, on the calling thread
    IonIndex m_index;
    std::array<SpeciesState, k_ion_count + 1> m_species{};
    RowContext m_row;
    ConstantSet m_constant_set;
    std::vector<ActivityColumn> m_activity_columns;
    ActivityFieldWriter m_activity_fields;
    CarbonateColumns m_carbonate_columns;
    IndexColumns m_index_columns;
    BcaCorrection m_bca;

    DriverColumns m_columns;
    std::vector<SumColumn> m_sums;
    std::vector<double> m_values; // the cells of the ion sums of the current row, as read
    // What each cell adds to the sums, worked out again only for a cell read anew: between
    // the passes of a row only the water ions and HCO3 change.
    struct SumTerms {
        double c = 0; // mg/L after the correction factor
        double mmol = 0;
        double meq = 0;
        double ionic_strength = 0; // mol/L
    };
    std::vector<SumTerms> m_terms;
    // One flag per entry of `m_sums`: 1 when its terms must be worked out again from `m_values`.
    std::vector<char> m_terms_stale;
    int m_h3o_sum = -1, m_oh_sum = -1, m_hco3_sum = -1; // their positions in m_sums
    ActivityColumn m_h3o_activity, m_oh_activity;       // ion 0 when outside the range
    double m_edit3 = 25;                                // the temperature field, read once
    double m_tc = 25;                                   // reference temperature of cCALC
    std::string m_buffer;
    // The conductivity behind the second number of the FI cell: cCALC when its column exists,
    // otherwise the row's plain conductivity sum.
    double m_fi_conductivity = 0;
    // The temperatures m_log_k and m_dh were computed for; none yet.
    double m_log_k_tk = std::numeric_limits<double>::quiet_NaN();
    double m_dh_tk = std::numeric_limits<double>::quiet_NaN();
    DebyeHuckel m_dh;
    DebyeHuckel m_dh_25 = debye_huckel_constants(298.15);
    CarbonateLogK m_log_k;

    RunStatistic m_balances;
    RunStatistic m_deviations;

    // The ion-pair model, when the run uses it.
    bool m_ion_pairs = false;
    const SpeciationModel* m_speciation = nullptr;
    std::optional<SpeciationWorkspace> m_workspace;
    SpeciationResult m_speciation_result;
    SpeciationColumns m_speciation_columns;
    IonPairCells m_ion_pair_cells;
    std::vector<int> m_unconverged_rows, m_low_alkalinity_rows;
    std::vector<int> m_high_ionic_strength_rows, m_high_pco2_rows;
    bool m_no_model = false;
};

void CalculationRun::use_ion_pairs(const SpeciationModel* model) {
    m_ion_pairs = true;
    m_speciation = model;
    if (model == nullptr)
        return;
    m_workspace.emplace(*model);
    m_speciation_result = make_speciation_result(*model);
    m_speciation_columns = speciation_columns(m_table);
    m_ion_pair_cells = find_ion_pair_cells(m_table, m_ions, *model);
}

CalculationRun::CalculationRun(const CalculationRun& prepared, RowMessages& log)
    : m_document(prepared.m_document), m_table(prepared.m_table), m_options(prepared.m_options),
      m_ions(prepared.m_ions), m_progress(prepared.m_progress), m_reports(log),
      m_index(prepared.m_index),
      m_row(RowContext{m_table, 0, m_ions, m_index, prepared.m_row.constants, m_options, m_species,
                       &log}),
      m_constant_set(prepared.m_constant_set), m_activity_columns(prepared.m_activity_columns),
      m_activity_fields(prepared.m_activity_fields),
      m_carbonate_columns(prepared.m_carbonate_columns), m_index_columns(prepared.m_index_columns),
      m_bca(prepared.m_bca), m_columns(prepared.m_columns), m_sums(prepared.m_sums),
      m_values(prepared.m_values), m_terms(prepared.m_terms), m_terms_stale(prepared.m_terms_stale),
      m_h3o_sum(prepared.m_h3o_sum), m_oh_sum(prepared.m_oh_sum), m_hco3_sum(prepared.m_hco3_sum),
      m_h3o_activity(prepared.m_h3o_activity), m_oh_activity(prepared.m_oh_activity),
      m_edit3(prepared.m_edit3), m_tc(prepared.m_tc), m_dh_25(prepared.m_dh_25),
      m_ion_pairs(prepared.m_ion_pairs), m_speciation(prepared.m_speciation),
      m_speciation_columns(prepared.m_speciation_columns),
      m_ion_pair_cells(prepared.m_ion_pair_cells) {
    if (m_speciation != nullptr) {
        m_workspace.emplace(*m_speciation);
        m_speciation_result = make_speciation_result(*m_speciation);
    }
}

std::string CalculationRun::ion_pair_summary() const {
    if (m_no_model)
        return "Paires d'ions : pas de base de données lue, cellules des activités vidées";
    std::string text = rows_named(m_unconverged_rows, "Paires d'ions : pas de convergence");
    const std::string low_alkalinity = rows_named(
        m_low_alkalinity_rows,
        "Paires d'ions : alcalinité inférieure à sa part non carbonatée, pas de carbonates");
    if (!text.empty() && !low_alkalinity.empty())
        text += '\n';
    return text + low_alkalinity;
}

std::vector<std::string> CalculationRun::ion_pair_warnings() const {
    std::vector<std::string> warnings;
    for (std::string text :
         {rows_named(m_high_ionic_strength_rows,
                     "Paires d'ions : force ionique supérieure à 1 mol/kgw, hors du domaine du "
                     "modèle de Debye-Hückel"),
          rows_named(m_high_pco2_rows, "Paires d'ions : log pCO2 supérieur à 1, pH et alcalinité "
                                       "probablement incohérents")}) {
        if (!text.empty())
            warnings.push_back(std::move(text));
    }
    return warnings;
}

void CalculationRun::prepare(const DriverColumns& columns) {
    m_columns = columns;
    const std::vector<double> factors =
        correction_factors_by_column(m_table, m_options, &m_reports);
    ColumnRange block = ion_block(m_table);
    if (block.valid() && m_options.tds_without_sio2)
        --block.last;
    for (const IonColumn& found : species_columns(m_table, m_ions, block)) {
        const int c = found.column;
        const std::string_view heading = trim_view(m_table.cell(0, c));
        if (heading == "H2SiO4" || heading == "H3SiO4")
            continue;
        const IonProperties& properties = *found.species;
        SumColumn sum;
        sum.column = c;
        sum.ion = found.ion;
        sum.charge = properties.charge;
        sum.z2 = static_cast<double>(properties.charge) * properties.charge;
        sum.abs_z = std::abs(properties.charge);
        sum.molar_mass = properties.molar_mass;
        if (static_cast<std::size_t>(c) < factors.size())
            sum.factor = factors[static_cast<std::size_t>(c)];
        if (c == m_columns.h3o)
            m_h3o_sum = static_cast<int>(m_sums.size());
        if (c == m_columns.oh)
            m_oh_sum = static_cast<int>(m_sums.size());
        if (c == m_columns.hco3)
            m_hco3_sum = static_cast<int>(m_sums.size());
        m_sums.push_back(sum);
    }
    m_values.assign(m_sums.size(), 0);
    m_terms.assign(m_sums.size(), SumTerms{});
    m_terms_stale.assign(m_sums.size(), 1);
    for (const ActivityColumn& column : m_activity_columns) {
        if (column.ion == m_index.h3o && m_h3o_activity.ion == 0)
            m_h3o_activity = column;
        if (column.ion == m_index.oh && m_oh_activity.ion == 0)
            m_oh_activity = column;
    }
    m_edit3 = lire_nombre(trim_view(m_options.temperature_text), &m_reports);
    m_tc = m_edit3 == 0 ? 25 : m_edit3;
    m_species.fill(SpeciesState{});
}

void CalculationRun::read_ion_cells() {
    for (std::size_t k = 0; k < m_sums.size(); ++k)
        m_values[k] = lire_nombre(m_table.cell(m_row.row, m_sums[k].column), &m_reports);
    std::fill(m_terms_stale.begin(), m_terms_stale.end(), char{1});
}

void CalculationRun::reread(int sum_position) {
    if (sum_position < 0)
        return;
    const auto k = static_cast<std::size_t>(sum_position);
    m_values[k] = lire_nombre(m_table.cell(m_row.row, m_sums[k].column), &m_reports);
    m_terms_stale[k] = 1;
}

// Adds to the totals of the row without clearing them, so `reset_sums` must come before each call.
// Terms that are not stale are added again as they stand, which makes the repeated passes cheap.
void CalculationRun::sommes_ions() {
    RowContext& row = m_row;
    const bool factors_on = m_options.correction_factors_on;
    for (std::size_t k = 0; k < m_sums.size(); ++k) {
        const SumColumn& sum = m_sums[k];
        SumTerms& terms = m_terms[k];
        if (m_terms_stale[k]) {
            double c = m_values[k];
            // A negative concentration counts as absent, so that it cannot lower the totals.
            if (c < 0)
                c = 0;
            if (factors_on)
                c = c * sum.factor;
            terms.c = c;
            // mg/L over g/mol gives mmol/L. With 80 mg/L, a molar mass of 40 and a charge of 2,
            // this is 2 mmol/L, then 4 meq/L, and 2 / 1000 * 4 / 2 = 0.004 mol/L of ionic
            // strength.
            terms.mmol = c / sum.molar_mass;
            terms.meq = sum.abs_z * terms.mmol;
            terms.ionic_strength = terms.mmol / 1000 * sum.z2 / 2;
            m_terms_stale[k] = 0;
        }
        row.tds = row.tds + terms.c;
        row.ionic_strength = row.ionic_strength + terms.ionic_strength;
        // A neutral species enters neither side of the balance, and its `z2` of 0 keeps it out of
        // the ionic strength; it counts in the TDS alone.
        if (sum.charge > 0)
            row.cations = row.cations + terms.meq;
        else if (sum.charge < 0)
            row.anions = row.anions + terms.meq;
        // Only the concentrations are refreshed. The γ of the previous pass must survive here,
        // because the next `h3o_oh` starts from them.
        SpeciesState& state = m_species[static_cast<std::size_t>(sum.ion)];
        state.mg = terms.c;
        state.mmol = terms.mmol;
        state.meq = terms.meq;
    }
    // No root is taken of a negative number or NaN; the callers see such a strength through
    // `ionic_strength_ok` and give up the row.
    row.sqrt_i = row.ionic_strength >= 0 ? std::sqrt(row.ionic_strength) : 0;
}

// free_h and free_oh are 10^-pH and 10^-(14 - pH), the same for every pass of a row.
void CalculationRun::h3o_oh(double free_h, double free_oh, double& h3o_mg, double& oh_mg) const {
    const double gamma_h = m_row.of(m_index.h3o).gamma;
    const double gamma_oh = m_row.of(m_index.oh).gamma;
    const double ph = m_row.ph;
    // The values of neutral water stand in when the pH is not above 0 or when a γ is not positive,
    // which also rules out a division by zero.
    double h = 1E-7;
    double oh = 1E-7;
    // The ion product of water is taken as 1E-14 at every temperature.
    if (ph > 0 && gamma_h > 0 && gamma_oh > 0) {
        // The pH gives an activity, and dividing by γ turns it into a concentration: at pH 6 with
        // a γ of 0.8, 1E-6 becomes 1.25E-6 mol/L.
        h = free_h / gamma_h;
        oh = free_oh / gamma_oh;
    }
    // mol/L times g/mol times 1000 is mg/L, the unit of the ion cells.
    h3o_mg = h * m_ions.entries[static_cast<std::size_t>(m_index.h3o)].molar_mass * 1000;
    oh_mg = oh * m_ions.entries[static_cast<std::size_t>(m_index.oh)].molar_mass * 1000;
}

void CalculationRun::write_water_ions(double h3o_mg, double oh_mg) {
    const int r = m_row.row;
    if (m_columns.h3o >= 0) {
        set_general_form(m_table.cell(r, m_columns.h3o), h3o_mg);
        // Tells `ActivityFieldWriter` that the cell holds a bare value written for this row, whose
        // text it then keeps instead of aligning it.
        m_row.mark_plain(m_columns.h3o);
    }
    if (m_columns.oh >= 0) {
        set_general_form(m_table.cell(r, m_columns.oh), oh_mg);
        m_row.mark_plain(m_columns.oh);
    }
    // The sums read what the cells now hold, as rounded by the general form.
    reread(m_h3o_sum);
    reread(m_oh_sum);
}

// After a pass only the γ of H3O+ and OH- are read (by the next `h3o_oh`; the HCO3 choice reads
// concentrations only), and the `coefficients_activite` after the last sums of the row writes
// every species: the passes compute just these two.
void CalculationRun::water_ion_gammas() {
    // The passes use the constants for 25 °C whatever the row's temperature; `m_dh` is brought up
    // to date for the row after `hydronium_and_ionic_strength` has returned.
    const DebyeHuckel& dh = m_dh_25;
    for (const ActivityColumn* column : {&m_h3o_activity, &m_oh_activity}) {
        // Ion 0 means that no activity column was found for this water ion; its γ then stays as it
        // is.
        if (column->ion <= 0)
            continue;
        SpeciesState& state = m_species[static_cast<std::size_t>(column->ion)];
        state.log_gamma = log_gamma(m_options.activity_model,
                                    m_ions.entries[static_cast<std::size_t>(column->ion)], dh,
                                    m_row.ionic_strength, m_row.sqrt_i);
        state.gamma = power_of_ten(state.log_gamma);
    }
}

// The concentration of H3O+ depends on its γ, γ on the ionic strength, and the ionic strength on
// H3O+ again. Three passes around this circle approach the solution; a last summation then takes
// in the HCO3 choice before the γ of all the activity columns are worked out.
bool CalculationRun::hydronium_and_ionic_strength() {
    RowContext& row = m_row;
    read_ion_cells();
    if (!m_options.with_h) {
        row.reset_sums();
        // Zeros go into the cells before the sums, so that water ions left there by an earlier run
        // do not count. This branch needs one summation and leaves HCO3 as entered.
        write_water_ions(0, 0);
        sommes_ions();
        if (!ionic_strength_ok())
            return false;
        coefficients_activite(row, m_activity_columns);
        return true;
    }
    constexpr int k_passes = 3;
    const double free_h = power_of_ten(-row.ph);
    const double free_oh = power_of_ten(-(14 - row.ph));
    for (int pass = 1; pass <= k_passes; ++pass) {
        // Without this, the second pass would add its ions on top of the first and double the
        // ionic strength.
        row.reset_sums();
        double h3o_mg = 0;
        double oh_mg = 0;
        h3o_oh(free_h, free_oh, h3o_mg, oh_mg);
        write_water_ions(h3o_mg, oh_mg);
        sommes_ions();
        // Leaves the passes only; the test after the last summation decides whether the run ends.
        if (!ionic_strength_ok())
            break;
        // The last pass's γ would be read by no one: `coefficients_activite` rewrites them.
        if (pass < k_passes)
            water_ion_gammas();
    }
    apply_hco3_choice(row, m_columns.hco3);
    // The choice may have rewritten the HCO3 cell, so it is read anew and everything is summed
    // once more. The totals and γ used by the rest of the row then agree with what the table
    // shows.
    reread(m_hco3_sum);
    row.reset_sums();
    sommes_ions();
    if (!ionic_strength_ok())
        return false;
    coefficients_activite(row, m_activity_columns);
    return true;
}

void CalculationRun::balance_sums_tds() {
    RowContext& row = m_row;
    const double total = row.cations + row.anions;
    // A row with no ions has no balance: its four cells keep their previous text.
    if (total == 0)
        return;
    // The difference is taken relative to the sum of both sides: 5.5 meq of cations against 4.5 of
    // anions give 1 / 10 * 100 = 10 %. Rows that returned above do not enter the statistic.
    const double balance = (row.cations - row.anions) / total * 100;
    row.balance = balance;
    m_balances.add(balance);
    const int r = row.row;
    if (m_columns.balance >= 0) {
        std::string& cell = m_table.cell(r, m_columns.balance);
        // Same choice of sign as in `percent_text`, except that a negative balance gets a space in
        // front.
        if (balance > -0.5) {
            cell.assign(format_pattern("+0%", std::fabs(balance)));
        } else {
            cell.assign(" ");
            cell += format_pattern("0%", balance);
        }
    }
    if (m_columns.tds >= 0) {
        std::string& cell = m_table.cell(r, m_columns.tds);
        // The cell holds two numbers, the TDS and then the dry residue: 500 mg/L with 2 meq of
        // HCO3 is followed by 500 - 62 = 438.
        cell.clear();
        append_fixe(cell, 5, 0, row.tds);
        cell += "      | ";
        // the dry residue: each meq of HCO3 leaves as CO2 and water, 31 mg
        append_fixe(cell, 4, 0, row.tds - 31 * row.of(m_index.hco3).meq);
    }
    if (m_columns.cations >= 0)
        set_fixe(m_table.cell(r, m_columns.cations), 5, 5, row.cations);
    if (m_columns.anions >= 0)
        set_fixe(m_table.cell(r, m_columns.anions), 5, 5, row.anions);
}

void CalculationRun::conductivity() {
    RowContext& row = m_row;
    const int r = row.row;
    const double ccalc = ccalc_value(row.conductivity_sum, m_tc);
    row.ccalc = ccalc;
    m_fi_conductivity = ccalc;
    std::string& ccalc_cell = m_table.cell(r, m_columns.ccalc);

    const std::string_view measured =
        m_columns.c25 >= 0 ? trim_view(m_table.cell(r, m_columns.c25)) : std::string_view();
    if (empty_or_separator(measured)) {
        if (ccalc > 0)
            set_ccalc_text(ccalc_cell, ccalc);
        else
            ccalc_cell.clear();
        return;
    }
    const double c = lire_nombre(measured, &m_reports);
    row.measured_c = c;
    const double deviation = ccalc + c == 0 ? 100 : (ccalc - c) * 100 / (ccalc + c);
    row.deviation = deviation;
    set_ccalc_text(ccalc_cell, ccalc);
    if (m_columns.cc_pct >= 0)
        m_table.cell(r, m_columns.cc_pct).assign(percent_text(deviation));
    m_deviations.add(deviation);
    if (m_columns.refaire >= 0)
        refaire();
}

void CalculationRun::refaire() {
    const RowContext& row = m_row;
    // A row without ions has no balance of its own; it counts as 0 here.
    const double b = row.balance.value_or(0);
    const double d = row.deviation.value_or(0);
    std::string_view advice;
    // A balance beyond 7 % is judged first, then a deviation of 10 % or more. The product tells
    // whether the two have the same sign: a balance of 9 with a deviation of 4 gives 36 and "+
    // cations", with -4 it gives "- anions". A product of 0 goes with the negative case.
    if (std::fabs(b) > 7)
        advice = b * d > 0 ? "+ cations" : "- anions";
    else if (std::fabs(d) >= 10)
        advice = "tout +et-";
    else
        advice = b * d > 0 ? "+" : "-";

    const IonIndex& i = m_index;
    const auto meq = [&row](int ion) { return row.of(ion).meq; };
    // NO3 has a single charge, so its meq equal its mmol and meq times molar mass is mg/L: 0.9 meq
    // at 62 g/mol is 55.8 and sets off the note about 50.
    const double no3_mass = m_ions.entries[static_cast<std::size_t>(i.no3)].molar_mass;
    // each note goes in front of the ones before it
    const std::array<std::pair<bool, std::string_view>, 6> notes = {{
        {meq(i.cl) < meq(i.no2), "? NO2 <=> Cl "},
        {meq(i.so4) < meq(i.po4), "? PO4 <=> SO4 "},
        {meq(i.no3) < meq(i.br), "? Br <=> NO3"},
        {meq(i.no3) * no3_mass > 50, "? (H)NO3 >50"},
        {meq(i.na) < meq(i.k), "? Na <=> K "},
        {meq(i.ca) < meq(i.f), "? F et Ca  "},
    }};
    m_buffer.clear();
    // Going backwards puts later notes in front. If the first and the last conditions hold, the
    // cell reads "? F et Ca  ", then "? NO2 <=> Cl ", then the advice.
    for (auto note = notes.rbegin(); note != notes.rend(); ++note)
        if (note->first)
            m_buffer += note->second;
    m_buffer += advice;
    m_table.cell(row.row, m_columns.refaire).assign(m_buffer);
}

void CalculationRun::ionic_strength_cell() {
    std::string& cell = m_table.cell(m_row.row, m_columns.fi);
    cell.clear();
    // The row keeps the ionic strength in mol/L, and the factor 1000 brings it to the mmol/L of
    // the second number.
    append_fixe(cell, 5, 5, m_row.ionic_strength * 1000);
    cell += "  |  ";
    // the ionic strength from the conductivity, mmol/L
    append_fixe(cell, 5, 5, m_fi_conductivity * 0.016230838593327321911);
}

double CalculationRun::row_temperature() const {
    if (m_columns.t >= 0) {
        const std::string_view cell = trim_view(m_table.cell(m_row.row, m_columns.t));
        if (!cell.empty())
            return lire_nombre(cell, &m_reports);
    }
    return m_edit3;
}

void CalculationRun::check_ph() {
    const int r = m_row.row;
    const std::string empty_cell;
    const std::string& cell = m_columns.ph >= 0 ? m_table.cell(r, m_columns.ph) : empty_cell;
    const std::string_view trimmed = trim_view(cell);
    if (empty_or_separator(trimmed)) {
        m_row.ph = 7;
        return;
    }
    m_row.ph = lire_nombre(trimmed, &m_reports);
    // A pH cell that is no number is as wrong as one out of range: say so too.
    const bool wrong = !est_nombre(trimmed) || m_row.ph < 0 || m_row.ph > 14;
    if (wrong && !m_options.frequency_panel_shown)
        m_reports.wrong_ph(r, "la ligne n° " + int_text(r) + " contient un pH erroné de " + cell);
}

// The row as the speciation reads it once the run has written its cells (an HCO3 choice
// included); a row without pH has none.
void CalculationRun::speciate_row() {
    SpeciationResult& result = m_speciation_result;
    if (m_speciation == nullptr) {
        m_no_model = true;
        result.status = SpeciationStatus::no_ph;
        return;
    }
    const WaterAnalysis analysis =
        water_analysis(m_table, m_speciation_columns, m_row.row, m_edit3);
    speciate(*m_speciation, analysis, *m_workspace, result);
    if (result.status == SpeciationStatus::not_converged)
        m_unconverged_rows.push_back(m_row.row);
    else if (result.status == SpeciationStatus::alkalinity_below_non_carbonate)
        m_low_alkalinity_rows.push_back(m_row.row);
    if (result.status != SpeciationStatus::converged)
        return;
    if (result.ionic_strength > 1)
        m_high_ionic_strength_rows.push_back(m_row.row);
    if (result.log_pco2 > 1)
        m_high_pco2_rows.push_back(m_row.row);
}

// Every step of row r but the BCa correction; false when its ionic strength is not a number ≥ 0,
// which ends the run at that row.
bool CalculationRun::compute_row(int r) {
    RowContext& row = m_row;
    m_reports.set_row(r);
    row.start_row(r);
    row.t = row_temperature();
    check_ph();

    const double tk = row.t + 273.15;
    if (tk != m_log_k_tk) {
        m_log_k = carbonate_log_k(m_constant_set, tk);
        m_log_k_tk = tk;
    }
    write_silica_species(row, m_carbonate_columns, m_log_k);

    if (!hydronium_and_ionic_strength())
        return false;
    apply_al_choice(row, m_columns.al);

    row.tk = tk;
    if (tk != m_dh_tk) {
        m_dh = debye_huckel_constants(tk);
        m_dh_tk = tk;
    }
    row.a = m_dh.a;
    row.b = m_dh.b;
    m_activity_fields.write(row);

    balance_sums_tds();
    m_fi_conductivity = row.conductivity_sum;
    if (m_columns.ccalc >= 0)
        conductivity();

    write_carbonate_system(row, m_carbonate_columns, m_index_columns, m_log_k);
    if (m_ion_pairs)
        speciate_row();
    write_indices(row, m_index_columns);
    apply_hco3_balance_zero(row, m_columns.hco3);

    if (m_columns.fi >= 0)
        ionic_strength_cell();
    if (m_ion_pairs)
        write_ion_pair_cells(row, m_carbonate_columns, m_index_columns, m_ion_pair_cells,
                             m_speciation_result);
    return true;
}

void CalculationRun::run(const DriverColumns& columns, int threads, RunSummary& summary) {
    prepare(columns);
    const int n = std::min(m_document.table.analysis_count, m_table.row_count() - 1);
    // A thread is worth its start only for a few dozen rows; small tables stay on one.
    constexpr int k_rows_per_thread = 32;
    threads = std::min(threads, n / k_rows_per_thread);
    // A row whose ionic strength ends the run must leave the rows after it as they were, which
    // other threads would have computed already: such a run stays on one thread.
    if (threads > 1 && every_ionic_strength_positive())
        run_threads(summary, n, threads);
    else
        run_one_thread(summary, n);
    m_reports.set_row(0);
}

// The terms of the ion sums are never negative nor NaN: cells read as finite numbers, a
// negative one counts as 0, and the factors and molar masses are finite and positive.
bool CalculationRun::every_ionic_strength_positive() const {
    return std::all_of(m_sums.begin(), m_sums.end(), [this](const SumColumn& sum) {
        const bool factor_ok =
            !m_options.correction_factors_on || (std::isfinite(sum.factor) && sum.factor >= 0);
        return factor_ok && std::isfinite(sum.molar_mass) && sum.molar_mass > 0;
    });
}

void CalculationRun::run_one_thread(RunSummary& summary, int n) {
    for (int r = 1; r <= n; ++r) {
        if (r == 1 || r == n || r % 10 == 0)
            m_progress.step(r, n);
        if (!compute_row(r)) {
            summary.ionic_strength_stop = true;
            break;
        }
        if (m_bca.active())
            m_bca.correct_row(m_row, m_document);
        summary.rows_computed = r;

        if (m_progress.stop_requested()) {
            summary.stopped = true;
            break;
        }
    }
}

void CalculationRun::keep_outcome(RowOutcome& outcome) const {
    outcome.balance = m_row.balance;
    outcome.deviation = m_row.deviation;
    if (!m_bca.active())
        return;
    outcome.tds = m_row.tds;
    outcome.cations = m_row.cations;
    outcome.anions = m_row.anions;
    outcome.ca = m_row.of(m_index.ca);
    outcome.hco3 = m_row.of(m_index.hco3);
    outcome.mg = m_row.of(m_index.mg);
    outcome.na = m_row.of(m_index.na);
}

// Holds the worker threads out of the table while the calling thread tells the progress (the
// window repaints the table then): a worker is inside between the start and the end of a block
// of rows.
class RowGate {
public:
    void enter() {
        m_inside.fetch_add(1);
        while (m_closed.load()) {
            m_inside.fetch_sub(1);
            m_closed.wait(true);
            m_inside.fetch_add(1);
        }
    }
    void leave() { m_inside.fetch_sub(1); }
    // Waits until no worker is inside; a worker is held at its next `enter` until `open`.
    void close() {
        m_closed.store(true);
        while (m_inside.load() != 0)
            std::this_thread::yield();
    }
    void open() {
        m_closed.store(false);
        m_closed.notify_all();
    }

private:
    std::atomic<int> m_inside{0};
    std::atomic<bool> m_closed{false};
};

void CalculationRun::run_threads(RunSummary& summary, int n, int threads) {
    // Blocks of rows small enough to share the work evenly and to end a run soon after an
    // escape, large enough that taking one costs nothing.
    const int block = std::clamp(n / (threads * 8), 16, 256);
    const int blocks = (n + block - 1) / block;
    std::vector<RowOutcome> outcomes(static_cast<std::size_t>(n) + 1);
    struct Worker {
        MessageLog log;
        std::unique_ptr<CalculationRun> run;
        std::exception_ptr error;
    };
    std::vector<Worker> workers(static_cast<std::size_t>(threads));
    for (Worker& worker : workers)
        worker.run = std::make_unique<CalculationRun>(*this, worker.log);

    std::atomic<int> next_block{0};
    std::atomic<bool> end{false};
    std::atomic<bool> escaped{false};
    std::atomic<int> failed_row{n + 1};
    std::atomic<int> rows_done{0};
    RowGate gate;
    constexpr auto k_progress_interval = std::chrono::milliseconds(20);
    // Told first after the calling thread's first block, then every interval.
    Clock::time_point told{};
    const auto tell_progress = [&] {
        const Clock::time_point now = Clock::now();
        if (now - told < k_progress_interval)
            return;
        told = now;
        gate.close();
        m_progress.step(std::max(rows_done.load(), 1), n);
        if (m_progress.stop_requested()) {
            escaped.store(true);
            end.store(true);
        }
        gate.open();
    };
    // A run comes here only when no ionic strength can fail; should one fail all the same, the
    // run still ends its count of rows and its messages at the first such row.
    const auto end_at = [&](int r) {
        int seen = failed_row.load();
        while (r < seen && !failed_row.compare_exchange_weak(seen, r)) {
        }
        end.store(true);
    };
    // Blocks are taken in row order, and one once taken is computed to its end (or to a row
    // that ends the run): the rows computed are always the first ones.
    const auto work = [&](Worker& worker, bool calling_thread) {
        bool inside = false;
        try {
            while (!end.load()) {
                gate.enter();
                inside = true;
                const int k = next_block.fetch_add(1);
                if (k >= blocks)
                    break;
                const int first = k * block + 1;
                const int last = std::min(n, first + block - 1);
                int r = first;
                for (; r <= last; ++r) {
                    if (!worker.run->compute_row(r)) {
                        end_at(r);
                        break;
                    }
                    worker.run->keep_outcome(outcomes[static_cast<std::size_t>(r)]);
                }
                rows_done.fetch_add(r - first);
                gate.leave();
                inside = false;
                if (calling_thread)
                    tell_progress();
            }
        } catch (...) {
            worker.error = std::current_exception();
            end.store(true);
        }
        if (inside)
            gate.leave();
    };
    m_progress.step(1, n);
    {
        std::vector<std::jthread> others;
        others.reserve(workers.size() - 1);
        for (std::size_t w = 1; w < workers.size(); ++w)
            others.emplace_back(work, std::ref(workers[w]), false);
        work(workers[0], true);
    }
    for (const Worker& worker : workers)
        if (worker.error)
            std::rethrow_exception(worker.error);

    const int failed = failed_row.load();
    const int rows = failed <= n ? failed - 1 : std::min(n, next_block.load() * block);
    summary.rows_computed = rows;
    summary.ionic_strength_stop = failed <= n;
    summary.stopped = escaped.load();
    if (rows == n)
        m_progress.step(n, n);

    // Messages, statistics and the BCa correction in row order, as one thread gives them.
    std::vector<LoggedMessage> messages;
    for (Worker& worker : workers) {
        std::vector<LoggedMessage>& logged = worker.log.messages();
        std::move(logged.begin(), logged.end(), std::back_inserter(messages));
        for (const auto& [list, all] :
             {std::pair{&worker.run->m_unconverged_rows, &m_unconverged_rows},
              {&worker.run->m_low_alkalinity_rows, &m_low_alkalinity_rows},
              {&worker.run->m_high_ionic_strength_rows, &m_high_ionic_strength_rows},
              {&worker.run->m_high_pco2_rows, &m_high_pco2_rows}})
            std::copy_if(list->begin(), list->end(), std::back_inserter(*all),
                         [rows](int r) { return r <= rows; });
        m_no_model = m_no_model || (worker.run->m_no_model && rows > 0);
    }
    std::sort(m_unconverged_rows.begin(), m_unconverged_rows.end());
    std::sort(m_low_alkalinity_rows.begin(), m_low_alkalinity_rows.end());
    std::sort(m_high_ionic_strength_rows.begin(), m_high_ionic_strength_rows.end());
    std::sort(m_high_pco2_rows.begin(), m_high_pco2_rows.end());
    std::stable_sort(messages.begin(), messages.end(),
                     [](const LoggedMessage& a, const LoggedMessage& b) { return a.row < b.row; });
    const int told_rows = failed <= n ? failed : rows;
    auto message = messages.begin();
    for (int r = 1; r <= told_rows; ++r) {
        for (; message != messages.end() && message->row == r; ++message)
            m_shown->replay(*message);
        if (r <= rows)
            finish_row(r, outcomes[static_cast<std::size_t>(r)]);
    }
}

// The end of a row a worker computed, in row order: its statistics, and the BCa correction,
// whose blurring draws from one sequence over the rows.
void CalculationRun::finish_row(int r, const RowOutcome& outcome) {
    if (outcome.balance)
        m_balances.add(*outcome.balance);
    if (outcome.deviation)
        m_deviations.add(*outcome.deviation);
    if (!m_bca.active())
        return;
    m_reports.set_row(r);
    RowContext& row = m_row;
    row.row = r;
    row.balance = outcome.balance;
    row.deviation = outcome.deviation;
    row.tds = outcome.tds;
    row.cations = outcome.cations;
    row.anions = outcome.anions;
    // Entry 0 stands for an absent species and is never written.
    for (const auto& [ion, state] : {std::pair{m_index.ca, &outcome.ca},
                                     {m_index.hco3, &outcome.hco3},
                                     {m_index.mg, &outcome.mg},
                                     {m_index.na, &outcome.na}})
        if (ion > 0)
            m_species[static_cast<std::size_t>(ion)] = *state;
    m_bca.correct_row(row, m_document);
}

} // namespace

double ccalc_value(double conductivity_sum, double tc) {
    // At 20 °C the divisor is 5 * 0.023 + 1 = 1.115, so a sum of 1115 gives 1000; at 25 °C the sum
    // is unchanged. A result of 55000 is then brought down to 15000 / 1.5 + 40000 = 50000.
    double ccalc = conductivity_sum / ((25 - tc) * 0.023 + 1);
    if (ccalc > 40000)
        ccalc = (ccalc - 40000) / 1.5 + 40000;
    return ccalc;
}

std::string ccalc_text(double ccalc) {
    std::string text;
    set_ccalc_text(text, ccalc);
    return text;
}

RunTexts run_texts(const RunSummary& summary, const LanguageTexts& texts) {
    RunTexts run;
    if (summary.other_water_type)
        run.other_water_type = texts.texte_langue(967);
    if (!summary.finished)
        return run;
    run.balance = " Bal% = " + general_form(summary.mean_balance) + " % ";
    run.deviation = "  cC% = " + general_form(summary.mean_deviation) + " % ";
    constexpr int k_range_text = 1138; // "étendue"
    // Appended piece by piece: GCC 12 warns (-Wrestrict) on " " + a returned string.
    std::string range(1, ' ');
    range += texts.texte_langue(k_range_text);
    range += " = ";
    run.balance_range = range + general_form(summary.balance_range) + " % ";
    run.deviation_range = range + general_form(summary.deviation_range) + " % ";
    const std::string run_seconds = format_pattern("0.0 s", summary.seconds);
    if (summary.after_reading) {
        run.duration = "OK =>  " + texts.texte_langue(972) + " : " +
                       format_pattern("0.0 s", summary.reading_seconds) + " " + "     " +
                       texts.texte_langue(971) + " : " + run_seconds;
    } else {
        run.duration = "OK     " + texts.texte_langue(971) + " : " + run_seconds;
    }
    constexpr int k_total_text = 1149; // "TOTAL"
    run.total = texts.texte_langue(k_total_text) + "   " + clock_text(summary.total_seconds);
    return run;
}

RunSummary calcul_general(Document& document, const CalcOptions& options,
                          const ConstantsTable& constants, const IonTable& ions, Progress& progress,
                          UserDialogs& dialogs, const LanguageTexts& texts, const RunStart& start,
                          const SpeciationModel* speciation) {
    RunSummary summary;
    const Clock::time_point run_start = Clock::now();
    if (progress.stop_requested()) {
        summary.stopped = true;
        return summary;
    }
    AnalysisTable& table = document.table;
    if (table.analysis_count <= 0)
        return summary;

    DriverColumns columns;
    for (const auto& [heading, column] :
         {std::pair<std::string_view, int*>{"Balance", &columns.balance},
          {"TDS", &columns.tds},
          {"cCALC", &columns.ccalc}}) {
        const ColumnLookup lookup = indice_grid(table, heading, dialogs);
        if (lookup.quit_requested) {
            summary.quit_requested = true;
            return summary;
        }
        *column = lookup.index;
    }
    const TextGrid& grid = table.grid;
    columns.t = indice_grid(grid, "T°C");
    columns.ph = indice_grid(grid, "pH");
    columns.c25 = indice_grid(grid, "c25°C");
    columns.cc_pct = indice_grid(grid, "cC±%");
    columns.refaire = indice_grid(grid, "refaire");
    columns.cations = indice_grid(grid, "Cations[meq]");
    columns.anions = indice_grid(grid, "Anions[meq]");
    columns.fi = indice_grid(grid, "FI");
    columns.h3o = indice_grid(grid, "H3O+");
    columns.oh = indice_grid(grid, "OH-");
    columns.hco3 = indice_grid(grid, "HCO3");
    columns.al = indice_grid(grid, "Al");

    ConversionReports reports(dialogs);
    // Under the ion-pair model every cell is first computed as under item 0; the speciation
    // then rewrites those that come from activities.
    const bool ion_pairs = options.activity_model == static_cast<int>(ActivityModel::ion_pairs);
    CalcOptions run_options;
    if (ion_pairs) {
        run_options = options;
        run_options.activity_model = static_cast<int>(ActivityModel::wateq_debye_huckel);
    }
    CalculationRun run(document, ion_pairs ? run_options : options, constants, ions, progress,
                       texts, reports);
    if (ion_pairs)
        run.use_ion_pairs(speciation);
    const int threads =
        start.threads > 0 ? start.threads : static_cast<int>(std::thread::hardware_concurrency());
    run.run(columns, std::max(threads, 1), summary);
    if (!summary.stopped && options.concentration_factors &&
        !concentration_factors(table.grid, table.analysis_count, ions, progress, &reports))
        summary.stopped = true;

    const auto gather = [&](std::string text) {
        if (text.empty())
            return;
        dialogs.inform(text);
        summary.messages.push_back(std::move(text));
    };
    gather(reports.ph_summary());
    gather(reports.summary());
    gather(run.ion_pair_summary());
    for (std::string& warning : run.ion_pair_warnings())
        gather(std::move(warning));
    summary.other_water_type = run.other_water_type_seen();
    summary.seconds = seconds_between(run_start, Clock::now());
    // an escape ends the run at once: the labels keep what the previous run wrote
    if (summary.stopped)
        return summary;

    summary.finished = true;
    const RunStatistic& balances = run.balances();
    const RunStatistic& deviations = run.deviations();
    summary.mean_balance = balances.rounded_mean();
    summary.mean_deviation = deviations.rounded_mean();
    summary.balance_range = balances.rounded_range();
    summary.deviation_range = deviations.rounded_range();

    const Clock::time_point run_end = Clock::now();
    summary.seconds = seconds_between(run_start, run_end);
    const Clock::time_point from = start.reading_start.value_or(run_start);
    summary.total_seconds = seconds_between(from, run_end);
    summary.after_reading = !start.asked_by_user;
    summary.reading_seconds = seconds_between(from, run_start);
    if (summary.total_seconds > k_long_run_seconds && !start.batch) {
        summary.long_run = true;
        dialogs.choose("    \n" + texts.texte_langue(972) + ", " + texts.texte_langue(971),
                       "\n\n       " + texts.texte_langue(973), {"Ok"});
    }
    return summary;
}

} // namespace ostreva
