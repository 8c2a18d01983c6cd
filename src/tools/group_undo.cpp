/*
 * Keeps the earlier text of the cells a group operation rewrites, so that the operation can be
 * taken back as one step. A GroupChange is made before the first write, takes the writes through
 * set_group and set_legend, and hands over its record in finish, which goes to GroupUndo::push.
 * GroupUndo::undo takes the newest record and writes it back only if the table still holds the
 * same analyses.
 */
#include "tools/group_undo.h"

#include "core/document.h"

#include <algorithm>

namespace ostreva {

namespace {

bool is_legend_row(const Document& document, int group) {
    return group >= 1 && group <= k_group_count && group < document.groups.row_count() &&
           document.groups.col_count() > 1;
}

bool is_analysis_row(const Document& document, int row) {
    return row >= 1 && row <= document.table.analysis_count &&
           row < document.table.grid.row_count();
}

// The tab keeps "1" with "2x" apart from "12" with "x"; without a "Nom" column, column 0 alone
// identifies the row.
std::string row_identity(const Document& document, int row) {
    const TextGrid& grid = document.table.grid;
    const int name_column = indice_grid(grid, "Nom");
    std::string identity = grid.cell(row, 0);
    identity += '\t';
    if (name_column >= 0)
        identity += grid.cell(row, name_column);
    return identity;
}

} // namespace

void GroupUndo::push(GroupUndoRecord record) {
    if (record.empty())
        return;
    if (static_cast<int>(m_records.size()) == k_max_records)
        m_records.erase(m_records.begin());
    m_records.push_back(std::move(record));
}

std::string GroupUndo::last_operation() const {
    return m_records.empty() ? std::string() : m_records.back().operation;
}

bool GroupUndo::undo(Document& document) {
    if (m_records.empty())
        return false;
    GroupUndoRecord record = std::move(m_records.back());
    m_records.pop_back();
    const int group_column = indice_grid(document.table.grid, "Groupe");
    // A record made on another set of rows would put groups on the wrong analyses: the owner
    // should have called forget, and nothing older can be trusted either.
    const bool rows_unchanged =
        record.analysis_count == document.table.analysis_count &&
        (record.groups.empty() || group_column >= 0) &&
        std::all_of(record.groups.begin(), record.groups.end(), [&document](const auto& change) {
            // Must come before row_identity, which reads the cell at this row without a range
            // check of its own.
            return is_analysis_row(document, change.row) &&
                   row_identity(document, change.row) == change.identity;
        });
    // All rows are checked before the first write, so a refused undo leaves the document
    // untouched. For a record of legends alone, only the number of analyses counts.
    if (!rows_unchanged) {
        forget();
        return false;
    }
    for (GroupCellChange& change : record.groups)
        document.table.grid.cell(change.row, group_column) = std::move(change.previous);
    for (auto& [group, text] : record.legends)
        if (is_legend_row(document, group))
            document.groups.cell(group, 1) = std::move(text);
    return true;
}

// The table must not gain rows while this object lives: m_seen_rows is sized here once. Legends
// get one extra slot because groups count from 1.
GroupChange::GroupChange(Document& document, std::string_view operation)
    : m_document(document), m_group_column(indice_grid(document.table.grid, "Groupe")),
      m_seen_rows(static_cast<std::size_t>(document.table.grid.row_count()), false),
      m_seen_legends(k_group_count + 1, false) {
    m_record.operation = std::string(operation);
    m_record.analysis_count = document.table.analysis_count;
}

void GroupChange::set_group(int row, std::string text) {
    if (m_group_column < 0 || !is_analysis_row(m_document, row))
        return;
    std::string& cell = m_document.table.grid.cell(row, m_group_column);
    const auto index = static_cast<std::size_t>(row);
    // Only the first write to a row saves its text: "2" cleared and then set to "5" is still
    // undone to "2".
    if (!m_seen_rows[index]) {
        m_seen_rows[index] = true;
        m_record.groups.push_back({row, cell, row_identity(m_document, row)});
    }
    cell = std::move(text);
}

void GroupChange::set_legend(int group, std::string text) {
    if (!is_legend_row(m_document, group))
        return;
    std::string& cell = m_document.groups.cell(group, 1);
    const auto index = static_cast<std::size_t>(group);
    if (!m_seen_legends[index]) {
        m_seen_legends[index] = true;
        m_record.legends.emplace_back(group, cell);
    }
    cell = std::move(text);
}

GroupUndoRecord GroupChange::finish() && {
    // A row cleared and then given its old group again has not changed in the end, so it leaves
    // the record.
    std::erase_if(m_record.groups, [this](const GroupCellChange& change) {
        return m_document.table.grid.cell(change.row, m_group_column) == change.previous;
    });
    std::erase_if(m_record.legends, [this](const auto& entry) {
        return m_document.groups.cell(entry.first, 1) == entry.second;
    });
    return std::move(m_record);
}

} // namespace ostreva
