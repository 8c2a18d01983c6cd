#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ostreva {

struct Document;

/// The previous "Groupe" text of one analysis, with what tells that analysis apart.
struct GroupCellChange {
    int row = 0;
    std::string previous;
    std::string identity; // its "n" and "Nom" when the change was made
};

/// What one group operation changed: the previous text of every cell it rewrote.
struct GroupUndoRecord {
    std::string operation;  // the caption of the button that made the change
    int analysis_count = 0; // rows of the table when the change was made
    std::vector<GroupCellChange> groups;
    std::vector<std::pair<int, std::string>> legends; // group 1..30, previous legend
    /// True when the operation changed no cell.
    bool empty() const { return groups.empty() && legends.empty(); }
};

/// The records of the group operations, newest last. Rows are remembered by position, so the
/// owner must call `forget` whenever rows are sorted, inserted, deleted or read from a file.
class GroupUndo {
public:
    /// Keeps a record; a record that changed nothing is dropped, the oldest goes beyond the limit.
    void push(GroupUndoRecord record);
    /// True when there is a change to take back.
    bool can_undo() const { return !m_records.empty(); }
    /// Caption of the operation the next undo takes back; empty when there is none.
    std::string last_operation() const;
    /// Number of records held.
    int size() const { return static_cast<int>(m_records.size()); }
    /// Drops every record (the rows they name are no longer the same analyses).
    void forget() { m_records.clear(); }
    /// Takes the newest record off and writes its previous texts back; false (and every record
    /// dropped) when there is none or the rows no longer hold the analyses it was made on.
    [[nodiscard]] bool undo(Document& document);

    static constexpr int k_max_records = 50;

private:
    std::vector<GroupUndoRecord> m_records;
};

/// Starts a record of an operation on a document, for the cells it is about to rewrite.
class GroupChange {
public:
    GroupChange(Document& document, std::string_view operation);
    /// Writes a "Groupe" cell, remembering its first previous text.
    void set_group(int row, std::string text);
    /// Writes a legend of group 1..30, remembering its first previous text.
    void set_legend(int group, std::string text);
    /// The record of the cells whose text really changed.
    GroupUndoRecord finish() &&;

private:
    Document& m_document;
    int m_group_column = -1;
    GroupUndoRecord m_record;
    std::vector<bool> m_seen_rows;
    std::vector<bool> m_seen_legends;
};

} // namespace ostreva
