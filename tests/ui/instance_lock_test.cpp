/*
 * Checks that a folder admits one lock holder at a time: a second lock is refused while the first
 * lives, destroying the holder frees the folder, and a lock file left by a dead process is taken
 * over.
 */
#include "support/temp_folder.h"
#include "ui/instance_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ostreva {
namespace {

TEST(SingleInstance, ASecondLockOnTheSameFolderIsRefused) {
    TempFolder temp("ostreva_startup_");
    {
        SingleInstanceLock first(temp.path());
        SingleInstanceLock second(temp.path());
        ASSERT_TRUE(first.acquire());
        EXPECT_FALSE(second.acquire());
        // The refusal has to fit on one line.
        EXPECT_FALSE(second.refusal().contains(QLatin1Char('\n')));
    }
    // The inner scope has destroyed both locks.
    SingleInstanceLock after_release(temp.path());
    EXPECT_TRUE(after_release.acquire());
}

TEST(SingleInstance, ALockLeftByACrashDoesNotBlock) {
    TempFolder temp("ostreva_startup_");
    // The lock file's layout: process id, program name, host name; no process has this id.
    std::ofstream(temp.path() / k_instance_lock_name)
        << "2147480000\nostreva\n"
        << QSysInfo::machineHostName().toStdString() << "\n";
    SingleInstanceLock lock(temp.path());
    EXPECT_TRUE(lock.acquire());
}

} // namespace
} // namespace ostreva
