/*
 * Creates the two bar widgets that the main window places in its layout, and keeps a reference to
 * the host, which must outlive the editor.
 */
#include "app/table_editor.h"

#include "app/table_host.h"

#include <QWidget>

namespace ostreva {

TableEditor::TableEditor(TableHost& host, QWidget* parent)
    : QObject(parent), m_host(host), m_edit_bar(new QWidget(parent)),
      m_command_bar(new QWidget(parent)) {}

TableEditor::~TableEditor() = default;

bool TableEditor::global_mode() const {
    return false;
}

void TableEditor::set_global_mode(bool) {}

void TableEditor::window_activated() {}

void TableEditor::window_deactivated() {}

} // namespace ostreva
