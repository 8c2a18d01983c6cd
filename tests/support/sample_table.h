#pragma once

#include "core/analysis_table.h"
#include "core/document.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace ostreva {

/// A small analysis table written out as text: the headings name the columns the rows fill, in
/// order, and each row is one analysis. Every other column keeps the canonical layout of a new
/// table, so a test states only the cells it is about.
class SampleTable {
public:
    explicit SampleTable(std::vector<std::string> headings,
                         std::vector<std::vector<std::string>> rows = {})
        : m_headings(std::move(headings)), m_rows(std::move(rows)) {}

    /// Adds one analysis: its cells under the headings, in order; missing cells stay empty.
    SampleTable& row(std::vector<std::string> cells) {
        m_rows.push_back(std::move(cells));
        return *this;
    }

    /// Returns a new document (with the given extra columns) whose table holds the analyses.
    Document document(const std::vector<std::string>& extra_columns = {}) const {
        Document document = new_document(extra_columns);
        fill(document.table);
        return document;
    }
    /// Returns a new analysis table (with the given extra columns) holding the analyses.
    AnalysisTable table(const std::vector<std::string>& extra_columns = {}) const {
        AnalysisTable table = new_analysis_table(extra_columns);
        fill(table);
        return table;
    }

private:
    void fill(AnalysisTable& table) const {
        const int count = static_cast<int>(m_rows.size());
        table.grid.set_row_count(std::max(count + 1, table.grid.row_count()));
        table.analysis_count = count;
        std::vector<int> columns;
        for (const std::string& heading : m_headings) {
            columns.push_back(indice_grid(table.grid, heading));
            if (columns.back() < 0)
                ADD_FAILURE() << "no column \"" << heading << "\" in the table";
        }
        for (int row = 1; row <= count; ++row) {
            const std::vector<std::string>& cells = m_rows[static_cast<std::size_t>(row - 1)];
            if (cells.size() > columns.size())
                ADD_FAILURE() << "row " << row << " has more cells than headings";
            for (std::size_t k = 0; k < std::min(cells.size(), columns.size()); ++k)
                if (columns[k] >= 0)
                    table.grid.set(row, columns[k], cells[k]);
        }
    }

    std::vector<std::string> m_headings;
    std::vector<std::vector<std::string>> m_rows;
};

/// Appends one analysis to a table, its cells given as (heading, text) pairs, and grows the grid
/// to hold it; returns its row.
template <typename Cells> int add_analysis(AnalysisTable& table, const Cells& cells) {
    const int row = ++table.analysis_count;
    if (table.grid.row_count() <= row)
        table.grid.set_row_count(row + 1);
    for (const auto& [heading, text] : cells) {
        const int column = indice_grid(table.grid, heading);
        if (column < 0)
            ADD_FAILURE() << "no column \"" << heading << "\" in the table";
        else
            table.grid.set(row, column, text);
    }
    return row;
}
/// Appends one analysis with empty cells to a table; returns its row.
inline int add_analysis(AnalysisTable& table) {
    return add_analysis(table, std::vector<std::pair<std::string, std::string>>{});
}

} // namespace ostreva
