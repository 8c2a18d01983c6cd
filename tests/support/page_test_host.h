#pragma once

#include "support/scripted_dialogs.h"
#include "support/table_test_host.h"

namespace ostreva {

/// The main window as a diagram page sees it: every message and question is written down,
/// unscripted questions are answered No or Cancel, and a calculation does nothing.
class PageTestHost final : public TableTestHost {
public:
    using TableTestHost::TableTestHost;
    ScriptedDialogs recorded{ScriptedDialogs::Unscripted::no_cancel};
    UserDialogs& dialogs() override { return recorded; }
    RunSummary run_calculation(const RunStart&) override { return {}; }
};

/// An option field of a page and the text it starts with.
struct FieldDefault {
    const char* name;
    const char* text;
};

/// A check box of a page and whether it starts ticked.
struct CheckDefault {
    const char* name;
    bool checked;
};

} // namespace ostreva
