#include "ui/instance_lock.h"

namespace ostreva {

namespace fs = std::filesystem;

SingleInstanceLock::SingleInstanceLock(const fs::path& writable_folder)
    : m_path(QString::fromStdString((writable_folder / k_instance_lock_name).string())),
      m_lock(m_path) {
    // A running copy may hold the lock for days: only a lock whose process is gone is stale.
    m_lock.setStaleLockTime(0);
}

bool SingleInstanceLock::acquire() {
    return m_lock.tryLock(0);
}

QString SingleInstanceLock::refusal() const {
    if (m_lock.error() == QLockFile::LockFailedError)
        return QStringLiteral("ostreva: already running on this folder (lock %1)").arg(m_path);
    return QStringLiteral("ostreva: cannot create the lock %1").arg(m_path);
}

} // namespace ostreva
