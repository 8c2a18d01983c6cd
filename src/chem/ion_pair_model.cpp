/*
 * Computes how the dissolved ions of a water analysis split into free ions and ion pairs, and from
 * that the activities, saturation indices and CO2 pressure. build_speciation_model rewrites the
 * database's reactions once in a fixed basis of ions, and a SpeciationWorkspace and a
 * SpeciationResult are then sized from that model. For each table row, water_analysis reads the
 * cells and speciate turns mg/L into molalities, solves the balances by Newton's method and fills
 * the result. The workspace carries temperature constants and molalities from call to call, so it
 * and the result must belong to the model they are used with. species_lines sorts a filled result
 * for display.
 */
#include "chem/ion_pair_model.h"

#include "core/analysis_table.h"
#include "core/numbers.h"
#include "core/text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

namespace ostreva {

namespace {

// The basis: 11 masters whose totals are balanced, 6 free ions of fixed molality, H+, H2O.
enum Basis : int {
    // The order matters beyond this enum: k_basis_species, k_basis_element and k_acid_base_only
    // are indexed by it, and tests such as c < k_balanced rely on the three groups staying
    // contiguous. A new entry has to go inside its group and into those tables at the same
    // position, with the counts below adjusted.
    b_ca,
    b_mg,
    b_na,
    b_k,
    b_carbonate,
    b_so4,
    b_cl,
    b_f,
    b_si,
    b_nh4,
    b_po4, // balanced
    b_no3,
    b_fe,
    b_mn,
    b_sr,
    b_br,
    b_li, // free ions
    b_h,
    b_h2o
};
// Indices 0 to 10 (b_ca to b_po4) have a balance equation, and 11 to 16 (b_no3 to b_li) do not.
// Loops up to k_components therefore leave out H+ and H2O, which have no analysed total.
constexpr int k_balanced = 11;
constexpr int k_components = 17;
constexpr int k_basis = 19;
constexpr int k_unknowns = k_balanced + 1; // the balanced masters and I

constexpr std::array<std::string_view, k_basis> k_basis_species = {
    "Ca+2",  "Mg+2", "Na+",  "K+",   "CO3-2", "SO4-2", "Cl-", "F-", "H4SiO4", "NH4+",
    "PO4-3", "NO3-", "Fe+2", "Mn+2", "Sr+2",  "Br-",   "Li+", "H+", "H2O"};
// The element whose total each master carries, for the shares.
constexpr std::array<std::string_view, k_components> k_basis_element = {
    "Ca", "Mg", "Na", "K", "C", "S", "Cl", "F", "Si", "N", "P", "N", "Fe", "Mn", "Sr", "Br", "Li"};
// Masters whose own reactions with H+ and H2O are kept, but not their complexes.
constexpr bool k_acid_base_only[k_components] = {false, false, false, false, false, false,
                                                 false, false, false, true,  true};

// Turns powers of ten into exp calls, 10^x = exp(k_ln10 · x), and is the factor that appears when
// a molality is differentiated by a log10 activity.
constexpr double k_ln10 = 2.302585092994046;
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// The position here is the position in model.minerals and in saturation_index, so reordering the
// names moves the results with them.
constexpr std::array<std::string_view, k_mineral_count> k_mineral_names = {
    "Calcite", "Aragonite", "Dolomite", "Gypsum", "Anhydrite"};

int basis_of(std::string_view species) {
    for (int i = 0; i < k_basis; ++i)
        if (k_basis_species[static_cast<std::size_t>(i)] == species)
            return i;
    return -1;
}

// A reaction rewritten in the basis with its log K terms summed.
struct Rewritten {
    // Coefficients on the basis species, positive for what the species is formed from. The six
    // analytical terms and the log K25 / enthalpy pair are summed side by side, so a chain of
    // reactions may mix both forms; log_k_at adds the two parts.
    std::array<double, k_basis> nu{};
    std::array<double, 6> analytical{};
    double log_k25 = 0, delta_h_kj = 0;

    void add(const Rewritten& other, double factor) {
        for (int i = 0; i < k_basis; ++i)
            nu[static_cast<std::size_t>(i)] += factor * other.nu[static_cast<std::size_t>(i)];
        add_log_k(other.analytical, other.log_k25, other.delta_h_kj, factor);
    }
    void add_log_k(const std::array<double, 6>& a, double k25, double dh, double factor) {
        for (std::size_t i = 0; i < 6; ++i)
            analytical[i] += factor * a[i];
        log_k25 += factor * k25;
        delta_h_kj += factor * dh;
    }
    // When an expression has analytical terms, its log K25 and enthalpy are passed as 0. Adding
    // both would count the same constant twice, since log_k_at sums the two forms.
    void add(const LogKExpression& log_k, double factor) {
        if (log_k.has_analytical)
            add_log_k(log_k.analytical, 0, 0, factor);
        else
            add_log_k({}, log_k.log_k25, log_k.delta_h_kj, factor);
    }
};

// Searches from the back, so the last entry of a name wins over earlier ones. The pointer refers
// into database.species and holds only as long as that vector is unchanged.
const SpeciesEntry* definition(const SpeciesDatabase& database, std::string_view name) {
    for (auto it = database.species.rbegin(); it != database.species.rend(); ++it)
        if (it->name == name)
            return &*it;
    return nullptr;
}

// Replaces each species of the reaction by its own reaction until only basis species remain,
// adding log K times the coefficient on the way. If X forms from HCO3- + H+ with log K 6, and
// HCO3- from CO3-2 + H+ with log K 10, X becomes CO3-2 + 2 H+ with log K 16. An unknown species
// anywhere in the chain makes the whole rewrite fail.
std::optional<Rewritten> rewrite(const SpeciesDatabase& database, std::string_view name,
                                 int depth) {
    Rewritten out;
    // Tested before the database is searched, so a basis species ends the recursion with log K 0
    // whatever reaction the database gives it.
    if (const int basis = basis_of(name); basis >= 0) {
        out.nu[static_cast<std::size_t>(basis)] = 1;
        return out;
    }
    const SpeciesEntry* entry = definition(database, name);
    // The depth limit ends reactions that refer to each other in a circle, which would otherwise
    // recurse without end.
    if (entry == nullptr || depth > 8)
        return std::nullopt;
    out.add(entry->log_k, 1);
    for (const ReactionTerm& term : entry->terms) {
        if (term.species == name)
            return std::nullopt; // a master of another element, defined by itself
        const auto part = rewrite(database, term.species, depth + 1);
        if (!part)
            return std::nullopt;
        out.add(*part, term.coefficient);
    }
    return out;
}

// Temperature is in kelvin, the enthalpy in kJ/mol. The enthalpy term is the van 't Hoff
// correction; it is zero at 298.15 K, where log_k25 is left as it stands. A species that uses just
// one of the two forms has zeros in the other, so no case distinction is needed.
double log_k_at(const ModelSpecies& s, double kelvin) {
    const auto& a = s.analytical;
    return a[0] + a[1] * kelvin + a[2] / kelvin + a[3] * std::log10(kelvin) +
           a[4] / (kelvin * kelvin) + a[5] * kelvin * kelvin + s.log_k25 -
           s.delta_h_kj / (0.0083147 * k_ln10) * (1 / kelvin - 1 / 298.15);
}

// Element symbols of a formula in their order: "CaHSO4+" gives Ca, H, S, O.
std::vector<std::string_view> formula_elements(std::string_view formula) {
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < formula.size(); ++i) {
        // Digits, charge signs and lower-case letters cannot start a symbol; the inner loop takes
        // the lower-case letters that belong to the capital, so "Cl-" gives Cl and not C.
        if (formula[i] < 'A' || formula[i] > 'Z')
            continue;
        std::size_t j = i + 1;
        while (j < formula.size() && formula[j] >= 'a' && formula[j] <= 'z')
            ++j;
        out.push_back(formula.substr(i, j - i));
    }
    return out;
}

// g/mol of a formula from the elements' weights: "SO4" from S and O.
std::optional<double> formula_weight(const SpeciesDatabase& database, std::string_view formula) {
    double sum = 0;
    std::size_t i = 0;
    while (i < formula.size()) {
        std::size_t j = i + 1;
        while (j < formula.size() && formula[j] >= 'a' && formula[j] <= 'z')
            ++j;
        const std::string_view element = formula.substr(i, j - i);
        double count = 0;
        std::size_t k = j;
        while (k < formula.size() && formula[k] >= '0' && formula[k] <= '9')
            count = count * 10 + (formula[k++] - '0');
        // A symbol without digits counts once: in "SO4", S is taken once and O four times. The
        // formula must consist of plain symbols and counts, because any other character is looked
        // up as an element.
        if (k == j)
            count = 1;
        const auto master =
            std::find_if(database.masters.begin(), database.masters.end(),
                         [&](const MasterSpeciesEntry& m) { return m.element == element; });
        // A missing or non-positive weight fails the whole formula, since a partial sum would
        // later convert mg/L into wrong molalities.
        if (master == database.masters.end() || master->element_gfw <= 0)
            return std::nullopt;
        sum += count * master->element_gfw;
        i = k;
    }
    return sum;
}

// Needs s.charge to be set already. Parameters in the database take precedence, even for an
// uncharged species; without them the charge decides between the neutral rule and Davies.
void set_gamma(ModelSpecies& s, const SpeciesEntry* entry) {
    if (entry != nullptr && entry->gamma) {
        s.gamma = ModelSpecies::Gamma::wateq;
        s.ion_size = (*entry->gamma)[0];
        s.gamma_b = (*entry->gamma)[1];
    } else {
        s.gamma = s.charge == 0 ? ModelSpecies::Gamma::neutral : ModelSpecies::Gamma::davies;
    }
}

ModelSpecies model_species(std::string name, const Rewritten& r) {
    ModelSpecies s;
    // The charge is read from the name before the next line moves the string away.
    s.charge = species_charge(name);
    s.name = std::move(name);
    s.analytical = r.analytical;
    s.log_k25 = r.log_k25;
    s.delta_h_kj = r.delta_h_kj;
    s.nu = r.nu;
    return s;
}

struct Gamma {
    double log_gamma, derivative; // log10 γ and d log10 γ / dI
};

// The root of the ionic strength is passed in because it is the same for every species of a pass.
// It must be above 0, as the derivatives divide by it. For Davies with a = 0.51, charge 2 and I =
// 0.01, the bracket is 0.1/1.1 − 0.003 = 0.0879, so log γ = −0.179 and γ is about 0.66.
Gamma log_gamma(const ModelSpecies& s, double a, double b, double ionic, double root) {
    const double z2 = static_cast<double>(s.charge * s.charge);
    switch (s.gamma) {
    case ModelSpecies::Gamma::wateq: {
        const double d = 1 + s.ion_size * b * root;
        return {-a * z2 * root / d + s.gamma_b * ionic, -a * z2 / (2 * root * d * d) + s.gamma_b};
    }
    case ModelSpecies::Gamma::davies: {
        const double d = 1 + root;
        return {-a * z2 * (root / d - 0.3 * ionic), -a * z2 * (1 / (2 * root * d * d) - 0.3)};
    }
    case ModelSpecies::Gamma::neutral:
        break;
    }
    // Uncharged species get log γ = 0.1 · I, independent of a and b: at I = 0.5, log γ = 0.05 and
    // γ is about 1.12.
    return {0.1 * ionic, 0.1};
}

// Solves m · x = rhs in place by Gaussian elimination with partial pivoting; false if singular.
bool solve(std::array<std::array<double, k_unknowns + 1>, k_unknowns>& m, int n) {
    // The right-hand side sits in column n of the matrix and is overwritten with the solution. The
    // matrix itself is destroyed, so the caller has to fill it again before the next call.
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::abs(m[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)]) >
                std::abs(m[static_cast<std::size_t>(pivot)][static_cast<std::size_t>(col)]))
                pivot = r;
        auto& p = m[static_cast<std::size_t>(pivot)];
        // Written as a negated "greater than" so that a NaN pivot is also rejected, not only one
        // that is practically zero.
        if (!(std::abs(p[static_cast<std::size_t>(col)]) > 1e-300))
            return false;
        std::swap(m[static_cast<std::size_t>(col)], p);
        const auto& top = m[static_cast<std::size_t>(col)];
        for (int r = col + 1; r < n; ++r) {
            auto& row = m[static_cast<std::size_t>(r)];
            const double f =
                row[static_cast<std::size_t>(col)] / top[static_cast<std::size_t>(col)];
            if (f == 0)
                continue;
            for (int c = col; c <= n; ++c)
                row[static_cast<std::size_t>(c)] -= f * top[static_cast<std::size_t>(c)];
        }
    }
    // Back substitution from the last row up: the entries of column n below row r are already
    // solutions when row r uses them.
    for (int r = n - 1; r >= 0; --r) {
        auto& row = m[static_cast<std::size_t>(r)];
        double v = row[static_cast<std::size_t>(n)];
        for (int c = r + 1; c < n; ++c)
            v -= row[static_cast<std::size_t>(c)] *
                 m[static_cast<std::size_t>(c)][static_cast<std::size_t>(n)];
        row[static_cast<std::size_t>(n)] = v / row[static_cast<std::size_t>(r)];
    }
    return true;
}

} // namespace

// Returns the pair {A, B} of the Debye-Hückel equation for log10 γ, with ion sizes in ångström. At
// 25 °C the dielectric constant comes out near 78.4 and the density near 0.997, which gives A of
// about 0.51 and B of about 0.33.
std::array<double, 2> debye_huckel_a_b(double temperature_c) {
    const double t = temperature_c + 273.15;
    // Dielectric constant of water: Bradley and Pitzer (1979), at 1 atm = 1.01325 bar.
    constexpr double u1 = 3.4279e2, u2 = -5.0866e-3, u3 = 9.4690e-7, u4 = -2.0525, u5 = 3.1159e3,
                     u6 = -1.8289e2, u7 = -8.0325e3, u8 = 4.2142e6, u9 = 2.1417;
    const double eps1000 = u1 * std::exp(u2 * t + u3 * t * t);
    const double c = u4 + u5 / (u6 + t);
    const double bb = u7 + u8 / t + u9 * t;
    const double eps = eps1000 + c * std::log((bb + 1.01325) / (bb + 1000));
    // Density of liquid water on the saturation line: Wagner and Pruss (1993), g/cm³; below
    // 100 °C it differs from the density at 1 atm by less than 1e-4.
    const double tau = 1 - t / 647.096;
    const double rho =
        0.322 * (1 + 1.99274064 * std::cbrt(tau) + 1.09965342 * std::pow(tau, 2.0 / 3) -
                 0.510839303 * std::pow(tau, 5.0 / 3) - 1.75493479 * std::pow(tau, 16.0 / 3) -
                 45.5170352 * std::pow(tau, 43.0 / 3) - 6.74694450e5 * std::pow(tau, 110.0 / 3));
    const double et = eps * t;
    return {1.82483e6 * std::sqrt(rho) / (et * std::sqrt(et)), 50.2916 * std::sqrt(rho / et)};
}

int SpeciationModel::species_index(std::string_view name) const {
    for (std::size_t i = 0; i < species.size(); ++i)
        if (species[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// Fails with a message when a basis master, one of the five minerals, CO2(g) or a formula weight
// is missing or cannot be expressed in the basis. A dissolved species that cannot be expressed is
// merely left out.
SpeciationModelBuild build_speciation_model(const SpeciesDatabase& database) {
    SpeciationModel model;
    std::array<double, k_basis> basis_alkalinity{};
    for (int i = 0; i < k_basis; ++i) {
        const std::string_view name = k_basis_species[static_cast<std::size_t>(i)];
        const MasterSpeciesEntry* found = nullptr;
        // Takes the first match, but passes over the entry of the element "Alkalinity": it may
        // name the same species as a real element and would then supply its own alkalinity value.
        for (const MasterSpeciesEntry& m : database.masters)
            if (m.species == name && m.element != "Alkalinity") {
                found = &m;
                break;
            }
        if (found == nullptr)
            return {std::nullopt, "no master species " + std::string(name)};
        basis_alkalinity[static_cast<std::size_t>(i)] = found->alkalinity;
    }
    // Derives what follows from the coefficients. With alkalinity 2 for CO3-2 and −1 for H+, HCO3-
    // gets 2 − 1 = 1. The species is assigned to the first element of its name that is really in
    // its reaction, so CaHCO3+ counts for Ca; NO3- skips the N of NH4+, whose coefficient is 0,
    // and takes its own. OH- matches none and gets no share.
    auto add = [&](std::string name, const Rewritten& r) {
        ModelSpecies s = model_species(std::move(name), r);
        set_gamma(s, definition(database, s.name));
        for (int i = 0; i < k_basis; ++i)
            s.alkalinity +=
                s.nu[static_cast<std::size_t>(i)] * basis_alkalinity[static_cast<std::size_t>(i)];
        for (std::string_view element : formula_elements(s.name)) {
            for (int c = 0; c < k_components && s.element < 0; ++c)
                if (k_basis_element[static_cast<std::size_t>(c)] == element &&
                    s.nu[static_cast<std::size_t>(c)] != 0)
                    s.element = c;
            if (s.element >= 0)
                break;
        }
        model.species.push_back(std::move(s));
    };
    // The first 18 species are the basis species themselves, H+ included, so their index in the
    // model equals their Basis value. H2O is not added: its activity is estimated from the sum of
    // molalities.
    for (int i = 0; i < b_h2o; ++i) {
        Rewritten unit;
        unit.nu[static_cast<std::size_t>(i)] = 1;
        add(std::string(k_basis_species[static_cast<std::size_t>(i)]), unit);
    }
    for (const SpeciesEntry& entry : database.species) {
        // Passes over species already added and entries that a later definition of the same name
        // replaces, so a name appears once in the model.
        if (basis_of(entry.name) >= 0 || model.species_index(entry.name) >= 0 ||
            definition(database, entry.name) != &entry)
            continue;
        const auto r = rewrite(database, entry.name, 0);
        if (!r)
            continue;
        // Complexes of the major masters; NH4+ and PO4-3 keep only their acid-base species.
        int majors = 0, acid_base = 0;
        bool allowed = true;
        for (int c = 0; c < k_components; ++c) {
            if (r->nu[static_cast<std::size_t>(c)] == 0)
                continue;
            allowed = allowed && c < k_balanced;
            ++(k_acid_base_only[c] ? acid_base : majors);
        }
        // Drops anything that contains a free ion, and anything that joins NH4+ or PO4-3 to
        // another master. NH3 and HPO4-2 stay, while a pair such as CaHPO4 goes. OH- has no master
        // at all and is kept.
        if (!allowed || (acid_base > 0 && (acid_base > 1 || majors > 0)))
            continue;
        add(entry.name, *r);
    }
    for (std::size_t m = 0; m < k_mineral_count; ++m) {
        const PhaseEntry* phase = nullptr;
        for (const PhaseEntry& p : database.phases)
            if (p.name == k_mineral_names[m])
                phase = &p;
        if (phase == nullptr)
            return {std::nullopt, "no phase " + std::string(k_mineral_names[m])};
        Rewritten r;
        // The phase's log K is subtracted, so that this reaction plus the log activities gives the
        // saturation index directly. With log K = −8.48, log a of Ca+2 = −3.5 and of CO3-2 = −5,
        // it is 8.48 − 8.5 = −0.02. The loop above has no break, so the last phase of a name is
        // used.
        r.add(phase->log_k, -1);
        for (const ReactionTerm& term : phase->terms) {
            const auto part = rewrite(database, term.species, 0);
            if (!part)
                return {std::nullopt, "line " + std::to_string(phase->line) + ": the reaction of " +
                                          phase->name +
                                          " has a species outside the model: " + term.species};
            r.add(*part, term.coefficient);
        }
        model.minerals[m] = model_species(phase->name, r);
    }
    {
        const PhaseEntry* phase = nullptr;
        for (const PhaseEntry& p : database.phases)
            if (p.name == "CO2(g)")
                phase = &p;
        if (phase == nullptr)
            return {std::nullopt, "no phase CO2(g)"};
        Rewritten r;
        // Same construction as for the minerals; here the sum is the log of the CO2 pressure in
        // equilibrium with the water.
        r.add(phase->log_k, -1);
        for (const ReactionTerm& term : phase->terms) {
            const auto part = rewrite(database, term.species, 0);
            if (!part)
                return {std::nullopt, "line " + std::to_string(phase->line) +
                                          ": the reaction of CO2(g) has a species outside the "
                                          "model: " +
                                          term.species};
            r.add(*part, term.coefficient);
        }
        model.co2_gas = model_species(phase->name, r);
    }
    // mg/L of each column as the laboratory reports it: as the ion, HCO3, SO4, SiO2, NO3 …
    constexpr std::array<std::string_view, k_solute_count> formulas = {
        "Ca",   "Mg",  "Na",  "K",   "HCO3", "CO3", "SO4", "Cl", "F",
        "SiO2", "NH4", "PO4", "NO3", "Fe",   "Mn",  "Sr",  "Br", "Li"};
    // The formulas stand in the order of Solute, the order of mg_l and of k_solute_headings too. A
    // change in one has to be made in the others, or a column would be converted with another
    // ion's weight.
    for (std::size_t i = 0; i < k_solute_count; ++i) {
        const auto weight = formula_weight(database, formulas[i]);
        if (!weight)
            return {std::nullopt, "no formula weight of " + std::string(formulas[i])};
        model.gfw[i] = *weight;
    }
    return {std::move(model), {}};
}

SpeciationWorkspace::SpeciationWorkspace(const SpeciationModel& model)
    : log_k(model.species.size()), log_activity(model.species.size()),
      log_gamma(model.species.size()), dlog_gamma(model.species.size()),
      molality(model.species.size()), active(model.species.size()), terms(model.species.size()) {
    // Capacity for every species, so that refilling the list for each row does not allocate.
    active_species.reserve(model.species.size());
    for (std::size_t s = 0; s < model.species.size(); ++s) {
        const ModelSpecies& sp = model.species[s];
        // Stores just the nonzero coefficients of each species, because the solver's inner loops
        // run over them many times per row.
        Terms& t = terms[s];
        t.z2 = static_cast<double>(sp.charge * sp.charge);
        t.nu_h = sp.nu[b_h];
        t.nu_water = sp.nu[b_h2o];
        for (int c = 0; c < k_components; ++c) {
            const double nu = sp.nu[static_cast<std::size_t>(c)];
            if (nu == 0)
                continue;
            // By the filter in build_speciation_model, this is reached only by the free ions
            // themselves. They get no master, and evaluate takes their molality straight from the
            // analysis.
            if (c >= k_balanced) {
                t.fixed = static_cast<std::int8_t>(c);
                continue;
            }
            if (t.count < static_cast<int>(t.nu.size())) {
                t.master[static_cast<std::size_t>(t.count)] = static_cast<std::int8_t>(c);
                t.nu[static_cast<std::size_t>(t.count++)] = nu;
            }
            // The carbonate row balances alkalinity rather than carbon, so its weight is not the
            // CO3-2 coefficient and is added after the loop. With the alkalinities 2 and −1 above,
            // CaHCO3+ enters the Ca row with weight 1 and the carbonate row with 2 − 1 = 1.
            if (c != b_carbonate && t.rows < static_cast<int>(t.weight.size())) {
                t.row[static_cast<std::size_t>(t.rows)] = static_cast<std::int8_t>(c);
                t.weight[static_cast<std::size_t>(t.rows++)] = nu;
            }
        }
        // every species with alkalinity counts in the alkalinity balance
        if (sp.alkalinity != 0 && t.rows < static_cast<int>(t.weight.size())) {
            t.row[static_cast<std::size_t>(t.rows)] = b_carbonate;
            t.weight[static_cast<std::size_t>(t.rows++)] = sp.alkalinity;
        }
    }
}

// Sizes the vectors once; speciate then refills them in place and does not resize them. NaN marks
// an index that has not been computed, as 0 would mean equilibrium.
SpeciationResult make_speciation_result(const SpeciationModel& model) {
    SpeciationResult result;
    const std::size_t n = model.species.size();
    result.molality.assign(n, 0);
    result.activity.assign(n, 0);
    result.log_gamma.assign(n, 0);
    result.share.assign(n, 0);
    result.saturation_index.fill(k_nan);
    result.log_pco2 = k_nan;
    return result;
}

namespace {

// State of one analysis while it is being solved. Copying it saves a starting point, but the
// molalities of the species live in the workspace and are not part of the copy.
struct Row {
    std::array<double, k_components> total{}; // mol/kgw; the carbonate entry is eq/kgw
    std::array<double, k_basis> log_a{};
    std::array<int, k_balanced> unknown{}; // position in the Newton system; -1 inactive
    int unknowns = 0;
    double ionic = 0, log_water = 0, a = 0, b = 0;
    // Alkalinity is summed in two parts, species with carbonate and the rest (OH-, H+, phosphate
    // and so on), since only the first part can be scaled through the carbonate activity.
    double alk_carbon = 0, alk_other = 0, molality_sum = 0, charge_sum = 0;
    std::array<double, k_balanced> balance{}; // Σ weight · m of each balance
};

// Molalities, activities and log γ of the active species at the row's activities and I, with
// the sums the balances need.
void evaluate(const SpeciationModel& model, SpeciationWorkspace& w, Row& row) {
    const double root = std::sqrt(row.ionic);
    row.log_a[b_h2o] = row.log_water;
    row.alk_carbon = row.alk_other = row.molality_sum = row.charge_sum = 0;
    row.balance.fill(0);
    for (const int index : w.active_species) {
        const auto s = static_cast<std::size_t>(index);
        const ModelSpecies& sp = model.species[s];
        const SpeciationWorkspace::Terms& t = w.terms[s];
        const Gamma g = log_gamma(sp, row.a, row.b, row.ionic, root);
        w.log_gamma[s] = g.log_gamma;
        w.dlog_gamma[s] = g.derivative;
        double m = 0;
        if (t.fixed >= 0) {
            // A free ion is active only if its total is above 0, so the logarithm below is finite.
            m = row.total[static_cast<std::size_t>(t.fixed)];
            w.log_activity[s] = std::log10(m) + g.log_gamma;
        } else {
            // Mass action: log activity = log K + Σ coefficient · log activity of the basis
            // species. Dividing by γ then gives the molality.
            double la = w.log_k[s] + t.nu_h * row.log_a[b_h] + t.nu_water * row.log_water;
            for (int k = 0; k < t.count; ++k)
                la += t.nu[static_cast<std::size_t>(k)] *
                      row.log_a[static_cast<std::size_t>(t.master[static_cast<std::size_t>(k)])];
            w.log_activity[s] = la;
            m = std::exp(k_ln10 * (la - g.log_gamma));
        }
        w.molality[s] = m;
        row.molality_sum += m;
        row.charge_sum += static_cast<double>(sp.charge * sp.charge) * m;
        if (sp.nu[b_carbonate] != 0)
            row.alk_carbon += sp.alkalinity * m;
        else
            row.alk_other += sp.alkalinity * m;
        for (int k = 0; k < t.count; ++k) {
            const auto c = static_cast<std::size_t>(t.master[static_cast<std::size_t>(k)]);
            if (c != b_carbonate)
                row.balance[c] += t.nu[static_cast<std::size_t>(k)] * m;
        }
        row.balance[b_carbonate] += sp.alkalinity * m;
    }
}

// Newton-Raphson from a continued-fraction start; true when every relative residual is below
// 1e-10.
bool solve_row(const SpeciationModel& model, SpeciationWorkspace& w, Row& row, int& iterations) {
    // A master with zero total gets no unknown, as its log activity would be minus infinity. With
    // only Ca, Na and Cl present, their positions are 0, 1 and 2, and the ionic strength takes
    // position 3, so n is 4.
    row.unknowns = 0;
    for (int c = 0; c < k_balanced; ++c)
        row.unknown[static_cast<std::size_t>(c)] =
            row.total[static_cast<std::size_t>(c)] > 0 ? row.unknowns++ : -1;
    w.active_species.clear();
    for (std::size_t s = 0; s < model.species.size(); ++s) {
        // A species takes part only if each analysed component in it is present. H+ and H2O are
        // not tested, so OH- takes part in every row.
        bool on = true;
        for (int c = 0; c < k_components && on; ++c)
            if (model.species[s].nu[static_cast<std::size_t>(c)] != 0)
                on = row.total[static_cast<std::size_t>(c)] > 0;
        w.active[s] = on;
        if (on)
            w.active_species.push_back(static_cast<int>(s));
    }
    const int n = row.unknowns + 1;

    // Brings every master within a factor of ten of its total before Newton starts, which could
    // diverge from further away. With total 1e-3 and sum 5e-2 the step is log10(0.02) = −1.7 and
    // is applied; with sum 5e-3 it is −0.7 and is left to Newton. Running out of passes is not an
    // error.
    for (int pass = 0; pass < 60; ++pass) {
        evaluate(model, w, row);
        if (!std::isfinite(row.molality_sum) || !std::isfinite(row.charge_sum))
            return false;
        double worst = 0;
        for (int c = 0; c < k_balanced; ++c) {
            if (row.unknown[static_cast<std::size_t>(c)] < 0)
                continue;
            double ratio = 0;
            if (c == b_carbonate) {
                const double left = row.total[b_carbonate] - row.alk_other;
                // Carbonate has to supply only the alkalinity the other species leave over. When
                // nothing is left, the ratio has no logarithm, so the carbonate activity is
                // lowered a hundredfold and tried again.
                ratio = left > 0 && row.alk_carbon > 0 ? left / row.alk_carbon : 1e-2;
            } else {
                const double sum = row.balance[static_cast<std::size_t>(c)];
                ratio = sum > 0 ? row.total[static_cast<std::size_t>(c)] / sum : 10;
            }
            const double step = std::log10(ratio);
            if (std::abs(step) > 1) {
                row.log_a[static_cast<std::size_t>(c)] += step;
                worst = std::max(worst, std::abs(step));
            }
        }
        // Water stays at a = 1 here: a start far off (H2PO4- 10⁷ too high) would drive it to 0.
        row.ionic = std::clamp(0.5 * row.charge_sum, 1e-12, 10.0);
        if (worst == 0)
            break;
    }

    std::array<std::array<double, k_unknowns + 1>, k_unknowns> jacobian{};
    const auto ionic_column = static_cast<std::size_t>(n - 1);
    // The unknowns are the log10 activities of the masters and the ionic strength itself. Since m
    // = 10^(log a − log γ), a molality changes by ln 10 · m · coefficient per unit of a master's
    // log activity, and by −ln 10 · m · dlog γ/dI with I.
    for (iterations = 0; iterations < 100; ++iterations) {
        evaluate(model, w, row);
        if (!std::isfinite(row.molality_sum) || !std::isfinite(row.charge_sum))
            return false;
        for (int r = 0; r < n; ++r)
            std::fill_n(jacobian[static_cast<std::size_t>(r)].begin(), n + 1, 0.0);
        auto& ionic_row = jacobian[ionic_column];
        ionic_row[ionic_column] = 1;
        for (const int index : w.active_species) {
            const auto s = static_cast<std::size_t>(index);
            const SpeciationWorkspace::Terms& t = w.terms[s];
            const double m = w.molality[s];
            const double dlg = w.dlog_gamma[s];
            // each balance the species counts in, by its weight there
            for (int k = 0; k < t.rows; ++k) {
                const int u =
                    row.unknown[static_cast<std::size_t>(t.row[static_cast<std::size_t>(k)])];
                // OH- and other species with alkalinity also point to the carbonate row when the
                // water has no carbonate; that row does not exist then.
                if (u < 0)
                    continue;
                auto& eq = jacobian[static_cast<std::size_t>(u)];
                const double wm = k_ln10 * t.weight[static_cast<std::size_t>(k)] * m;
                if (t.fixed < 0)
                    for (int j = 0; j < t.count; ++j) {
                        const int v = row.unknown[static_cast<std::size_t>(
                            t.master[static_cast<std::size_t>(j)])];
                        if (v >= 0)
                            eq[static_cast<std::size_t>(v)] +=
                                wm * t.nu[static_cast<std::size_t>(j)];
                    }
                eq[ionic_column] -= wm * dlg;
            }
            const double z2m = 0.5 * t.z2 * m;
            // Free ions have a fixed molality, so their part of the ionic strength depends on no
            // unknown.
            if (z2m == 0 || t.fixed >= 0)
                continue;
            for (int j = 0; j < t.count; ++j) {
                const int v =
                    row.unknown[static_cast<std::size_t>(t.master[static_cast<std::size_t>(j)])];
                if (v >= 0)
                    ionic_row[static_cast<std::size_t>(v)] -=
                        k_ln10 * z2m * t.nu[static_cast<std::size_t>(j)];
            }
            ionic_row[ionic_column] += k_ln10 * z2m * dlg;
        }
        // Residuals in the last column, negated: J · dx = −R.
        double worst = 0;
        for (int c = 0; c < k_balanced; ++c) {
            const int u = row.unknown[static_cast<std::size_t>(c)];
            if (u < 0)
                continue;
            const double target = row.total[static_cast<std::size_t>(c)];
            const double residual = target - row.balance[static_cast<std::size_t>(c)];
            jacobian[static_cast<std::size_t>(u)][static_cast<std::size_t>(n)] = residual;
            worst = std::max(worst, std::abs(residual) / target);
        }
        const double half = 0.5 * row.charge_sum;
        ionic_row[static_cast<std::size_t>(n)] = -(row.ionic - half);
        worst = std::max(worst, std::abs(row.ionic - half) / row.ionic);

        // Water activity is not an unknown of the system but follows one iteration behind: a sum
        // of 0.1 mol/kgw gives 0.9983. The floor keeps the logarithm defined for very concentrated
        // iterates.
        const double aw = 1 - 0.017 * row.molality_sum;
        const double law = std::log10(aw > 1e-3 ? aw : 1e-3);
        if (!std::isfinite(worst) || !std::isfinite(law))
            return false;
        // Tested before anything is changed, so on success the workspace's molalities and
        // activities belong exactly to the state in row. The water activity must have settled too,
        // because the residuals were computed with its previous value.
        if (worst < 1e-10 && std::abs(law - row.log_water) < 1e-12)
            return true;
        row.log_water = law;
        if (!solve(jacobian, n))
            return false;
        double largest = 0;
        for (int c = 0; c < k_balanced; ++c) {
            const int u = row.unknown[static_cast<std::size_t>(c)];
            if (u >= 0)
                largest = std::max(
                    largest,
                    std::abs(jacobian[static_cast<std::size_t>(u)][static_cast<std::size_t>(n)]));
        }
        // Limits the largest change of a log activity to 1, a factor of ten. The whole step is
        // shortened, ionic strength included, so its direction is kept: a largest change of 4
        // scales everything by 0.25.
        const double scale = largest > 1 ? 1 / largest : 1;
        for (int c = 0; c < k_balanced; ++c) {
            const int u = row.unknown[static_cast<std::size_t>(c)];
            if (u >= 0)
                row.log_a[static_cast<std::size_t>(c)] +=
                    scale * jacobian[static_cast<std::size_t>(u)][static_cast<std::size_t>(n)];
        }
        const double ionic =
            row.ionic + scale * jacobian[ionic_column][static_cast<std::size_t>(n)];
        // The ionic strength may fall to a tenth per iteration at most, which keeps it positive
        // for the square root and the relative residual.
        row.ionic = ionic > 0.1 * row.ionic ? ionic : 0.1 * row.ionic;
    }
    return false;
}

} // namespace

// Solves one analysis at its measured pH. The result is cleared first, so an early return leaves
// zeros and NaN instead of the previous row's values; callers must read the status before the
// numbers.
void speciate(const SpeciationModel& model, const WaterAnalysis& analysis, SpeciationWorkspace& w,
              SpeciationResult& result) {
    std::fill(result.molality.begin(), result.molality.end(), 0.0);
    std::fill(result.activity.begin(), result.activity.end(), 0.0);
    std::fill(result.log_gamma.begin(), result.log_gamma.end(), 0.0);
    std::fill(result.share.begin(), result.share.end(), 0.0);
    result.saturation_index.fill(k_nan);
    result.log_pco2 = k_nan;
    result.iterations = 0;
    result.ionic_strength = 0;
    result.water_activity = 1;
    if (!analysis.ph || !std::isfinite(*analysis.ph)) {
        result.status = SpeciationStatus::no_ph;
        return;
    }
    const double ph = *analysis.ph;
    const double kelvin = analysis.temperature_c + 273.15;
    Row row;
    // Rows of a table often share a temperature: its constants are kept from the last row.
    if (!(kelvin == w.kelvin)) {
        // The comparison above is a negated equality, so a NaN temperature, equal to nothing, also
        // leads to a recalculation instead of reusing old constants.
        w.kelvin = kelvin;
        w.debye_huckel = debye_huckel_a_b(analysis.temperature_c);
        for (std::size_t s = 0; s < model.species.size(); ++s)
            w.log_k[s] = log_k_at(model.species[s], kelvin);
    }
    row.a = w.debye_huckel[0];
    row.b = w.debye_huckel[1];

    // Zero, negative and non-finite concentrations all become 0, which the solver treats as
    // absent.
    auto mg = [&](Solute s) {
        const double v = analysis.mg_l[static_cast<std::size_t>(s)];
        return v > 0 && std::isfinite(v) ? v : 0.0;
    };
    auto gfw = [&](Solute s) { return model.gfw[static_cast<std::size_t>(s)]; };
    // The water left in a litre once the solutes (H+ and OH- included) are taken out, kg.
    double solutes_g = 1.008 * std::pow(10.0, -ph) + 17.007 * std::pow(10.0, ph - 14);
    for (int s = 0; s < k_solute_count; ++s)
        solutes_g += mg(static_cast<Solute>(s)) / 1000;
    const double density = analysis.density > 0 ? analysis.density : 1;
    // Density is in kg/L and the solutes in g/L: at density 1 with 35 g/L dissolved, 0.965 kg of
    // water remain per litre.
    const double water = density - solutes_g / 1000;
    result.water_kg_per_l = water;
    // No water left, or no temperature at which water is liquid: nothing to solve.
    if (!(water > 0.05) || !(kelvin > 200) || !(kelvin < 650)) {
        // The conditions are negated so that a NaN in water or temperature ends here as well.
        result.status = SpeciationStatus::not_converged;
        return;
    }
    // mg/L to mol per kg of water: 40.08 mg/L of an ion of 40.08 g/mol is 0.001 mol/L, then
    // divided by the kilograms of water in the litre.
    auto molal = [&](Solute s) { return mg(s) / (1000 * gfw(s)) / water; };
    constexpr std::pair<int, Solute> direct[] = {
        {b_ca, Solute::ca},   {b_mg, Solute::mg},   {b_na, Solute::na},   {b_k, Solute::k},
        {b_so4, Solute::so4}, {b_cl, Solute::cl},   {b_f, Solute::f},     {b_si, Solute::sio2},
        {b_nh4, Solute::nh4}, {b_po4, Solute::po4}, {b_no3, Solute::no3}, {b_fe, Solute::fe},
        {b_mn, Solute::mn},   {b_sr, Solute::sr},   {b_br, Solute::br},   {b_li, Solute::li}};
    for (const auto& [basis, solute] : direct)
        row.total[static_cast<std::size_t>(basis)] = molal(solute);
    // Taken as alkalinity in equivalents, CO3 counting twice: 3 mmol/kgw HCO3 and 0.1 mmol/kgw CO3
    // give 3.2 meq/kgw.
    row.total[b_carbonate] = molal(Solute::hco3) + 2 * molal(Solute::co3);

    // The pH is taken as an activity and stays fixed; no step of the solver changes this entry.
    row.log_a[b_h] = -ph;
    for (int c = 0; c < k_balanced; ++c)
        if (row.total[static_cast<std::size_t>(c)] > 0)
            row.log_a[static_cast<std::size_t>(c)] =
                std::log10(row.total[static_cast<std::size_t>(c)]);
    if (row.total[b_carbonate] > 0) {
        // Starts as if all alkalinity were HCO3-: log a of CO3-2 = log alkalinity − log K + pH.
        // With 1e-3 eq/kgw, log K 10.33 and pH 7 it starts at −6.33. The raw total would be far
        // too high at such a pH.
        const int hco3 = model.species_index("HCO3-");
        if (hco3 >= 0)
            row.log_a[b_carbonate] -= w.log_k[static_cast<std::size_t>(hco3)] - ph;
    }
    double charge = 0;
    for (int c = 0; c < k_components; ++c) {
        const int z = species_charge(k_basis_species[static_cast<std::size_t>(c)]);
        charge += static_cast<double>(z * z) * row.total[static_cast<std::size_t>(c)];
    }
    // The floor keeps the root of the ionic strength above 0 for water without any analysed ions.
    row.ionic = std::max(0.5 * charge, 1e-12);

    // Kept because solve_row changes its row, and the second attempt must begin from the original
    // estimate.
    const Row start = row;
    bool converged = solve_row(model, w, row, result.iterations);
    result.status = converged ? SpeciationStatus::converged : SpeciationStatus::not_converged;
    if (!converged && row.total[b_carbonate] > 0) {
        // Without carbonate, does the rest already carry more alkalinity than was measured?
        Row without = start;
        without.total[b_carbonate] = 0;
        int more = 0;
        // This run overwrites the workspace, so the values copied below are those of the water
        // without carbonate. If its alkalinity is still below the measured one, the first failure
        // has another cause and the row stays unconverged.
        if (solve_row(model, w, without, more) && without.alk_other >= start.total[b_carbonate]) {
            row = without;
            converged = true;
            result.status = SpeciationStatus::alkalinity_below_non_carbonate;
        }
        result.iterations += more;
    }
    if (!converged)
        return;

    result.ionic_strength = row.ionic;
    result.water_activity = std::pow(10.0, row.log_water);
    const bool carbonate = result.status == SpeciationStatus::converged;
    for (std::size_t s = 0; s < model.species.size(); ++s) {
        if (!w.active[s])
            continue;
        const ModelSpecies& sp = model.species[s];
        result.molality[s] = w.molality[s];
        result.activity[s] = std::pow(10.0, w.log_activity[s]);
        result.log_gamma[s] = w.log_gamma[s];
        if (sp.element >= 0) {
            const double total =
                sp.element == b_carbonate ? 0 : row.total[static_cast<std::size_t>(sp.element)];
            // Share of the element's total held by the species, counted in atoms: 1e-4 mol/kgw of
            // CaSO4 in water with 1e-3 of Ca gives 0.1. Carbonate is set to 0 here because its
            // total is in equivalents, not moles of carbon.
            result.share[s] =
                total > 0 ? sp.nu[static_cast<std::size_t>(sp.element)] * w.molality[s] / total : 0;
        }
    }
    if (carbonate) {
        // Carbon's total is an outcome of the alkalinity balance.
        double carbon = 0;
        // An inactive species' molality is what an earlier analysis left in the workspace.
        for (std::size_t s = 0; s < model.species.size(); ++s)
            if (w.active[s])
                carbon += model.species[s].nu[b_carbonate] * w.molality[s];
        for (std::size_t s = 0; s < model.species.size(); ++s)
            if (w.active[s] && model.species[s].element == b_carbonate && carbon > 0)
                result.share[s] = model.species[s].nu[b_carbonate] * w.molality[s] / carbon;
    }
    // Adds coefficient · log activity to the phase's constant, from which log K is already
    // subtracted. A phase with an absent component gets NaN, so after the run without carbonate
    // calcite has no index while gypsum can still have one.
    auto index = [&](const ModelSpecies& phase) {
        double si = log_k_at(phase, kelvin);
        for (int j = 0; j < k_basis; ++j) {
            const double nu = phase.nu[static_cast<std::size_t>(j)];
            if (nu == 0)
                continue;
            if (j < k_components && !(row.total[static_cast<std::size_t>(j)] > 0))
                return k_nan;
            si += nu * row.log_a[static_cast<std::size_t>(j)];
        }
        return si;
    };
    for (std::size_t m = 0; m < k_mineral_count; ++m)
        result.saturation_index[m] = index(model.minerals[m]);
    result.log_pco2 = index(model.co2_gas);
}

std::vector<SpeciesLine> species_lines(const SpeciationModel& model,
                                       const SpeciationResult& result) {
    std::vector<SpeciesLine> lines;
    for (std::size_t s = 0; s < model.species.size() && s < result.molality.size(); ++s)
        if (result.molality[s] > 0)
            lines.push_back({model.species[s].name, result.molality[s], result.activity[s],
                             result.log_gamma[s], result.share[s]});
    // Largest share first, then largest molality. Species without an element have share 0 and so
    // come after those with a share; full ties keep the model's order.
    std::stable_sort(lines.begin(), lines.end(), [](const SpeciesLine& a, const SpeciesLine& b) {
        return a.share != b.share ? a.share > b.share : a.molality > b.molality;
    });
    return lines;
}

namespace {

// Headings as they stand in the table, in the order of Solute. They differ in places from the
// formulas used for the weights, such as "Fer" for Fe.
constexpr std::array<std::string_view, k_solute_count> k_solute_headings = {
    "Ca",   "Mg",  "Na",  "K",   "HCO3", "CO3", "SO4", "Cl", "F",
    "SiO2", "NH4", "PO4", "NO3", "Fer",  "Mn",  "Sr",  "Br", "Li+"};

std::optional<double> cell_value(const TextGrid& grid, int column, int row) {
    // A column that was not found or a row outside the grid reads as an empty cell, so callers
    // need no checks of their own.
    if (column < 0 || row < 0 || row >= grid.row_count() || column >= grid.col_count())
        return std::nullopt;
    std::string_view text = grid.cell(row, column);
    // Only the part before the first bar is read as the number: "12|x" gives 12.
    if (const auto bar = text.find('|'); bar != std::string_view::npos)
        text = text.substr(0, bar);
    text = trim_view(text);
    if (text.empty())
        return std::nullopt;
    // "<0.026" reads as its detection limit, as everywhere in the table
    return lire_nombre(text);
}

} // namespace

// Looks the headings up once per table, so that water_analysis can read each row by column number.
SpeciationColumns speciation_columns(const TextGrid& grid) {
    SpeciationColumns columns;
    columns.temperature = indice_grid(grid, "T°C");
    columns.ph = indice_grid(grid, "pH");
    columns.density = indice_grid(grid, "densité");
    for (std::size_t i = 0; i < k_solute_count; ++i)
        columns.solute[i] = indice_grid(grid, k_solute_headings[i]);
    return columns;
}

WaterAnalysis water_analysis(const TextGrid& grid, const SpeciationColumns& columns, int row,
                             double default_temperature_c) {
    WaterAnalysis analysis;
    analysis.temperature_c =
        cell_value(grid, columns.temperature, row).value_or(default_temperature_c);
    // A missing pH stays empty instead of getting a default, and speciate then reports no_ph.
    // Temperature and density do have fallbacks: the caller's default and 1 kg/L.
    analysis.ph = cell_value(grid, columns.ph, row);
    const auto density = cell_value(grid, columns.density, row);
    analysis.density = density && *density > 0 ? *density : 1;
    for (std::size_t i = 0; i < k_solute_count; ++i) {
        const auto value = cell_value(grid, columns.solute[i], row);
        // An empty, unreadable or negative cell becomes 0, so the model cannot tell an ion that
        // was not measured from one that is absent.
        analysis.mg_l[i] = value && *value > 0 ? *value : 0;
    }
    return analysis;
}

} // namespace ostreva
