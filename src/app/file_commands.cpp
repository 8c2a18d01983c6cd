/*
 * Creates the button container and the file label as children of the given parent widget, which
 * therefore owns them and deletes them.
 */
#include "app/file_commands.h"

#include "app/table_host.h"

#include <QLabel>
#include <QWidget>

namespace ostreva {

FileCommands::FileCommands(TableHost& host, QWidget* parent)
    : QObject(parent), m_host(host), m_buttons(new QWidget(parent)),
      m_file_label(new QLabel(parent)) {
    m_file_label->setObjectName(QStringLiteral("Label5"));
}

FileCommands::~FileCommands() = default;

bool FileCommands::read_path(const QString&, bool) {
    return false;
}

bool FileCommands::save_path(const QString&) {
    return false;
}

} // namespace ostreva
