#include "ui/kit/document_session.h"

namespace ostreva {

void DocumentSession::replace_document(Document document) {
    replace_table([&](Document& current) { current = std::move(document); });
}

void DocumentSession::set_file_name(const QString& name) {
    m_file_name = name;
    Q_EMIT file_name_changed(name);
}

void DocumentSession::ask_current_row(int row) {
    Q_EMIT current_row_asked(row);
}

void DocumentSession::set_modified(bool modified) {
    m_modified = modified;
    Q_EMIT modified_set(modified);
}

} // namespace ostreva
