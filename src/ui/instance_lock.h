#pragma once

#include <QLockFile>
#include <QString>

#include <filesystem>

namespace ostreva {

/// The lock file that keeps a second copy of the program from starting on the same folder.
inline constexpr const char* k_instance_lock_name = "~ostreva.~lck";

/// The single-instance lock: a lock file in the writable folder. A lock left by a program that
/// crashed is taken over; a live one, even of this same process, is not.
class SingleInstanceLock {
public:
    /// A lock on the folder's lock file, not taken yet.
    explicit SingleInstanceLock(const std::filesystem::path& writable_folder);

    /// Takes the lock; false when another running copy holds it or the file cannot be made.
    bool acquire();
    /// The one line a refused start writes on standard error.
    QString refusal() const;

private:
    QString m_path;
    QLockFile m_lock;
};

} // namespace ostreva
