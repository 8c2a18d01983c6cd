#pragma once

#include "core/numbers.h"

namespace ostreva {

/// Sets the process-wide decimal separator for the life of a test and puts "." back after it.
class SeparatorScope {
public:
    explicit SeparatorScope(char separator) { set_decimal_separator(separator); }
    ~SeparatorScope() { set_decimal_separator('.'); }
    SeparatorScope(const SeparatorScope&) = delete;
    SeparatorScope& operator=(const SeparatorScope&) = delete;
};

} // namespace ostreva
