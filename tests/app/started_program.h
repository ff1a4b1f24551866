#pragma once

#include "core/build_stamp.h"
#include "app/shell.h"
#include "support/test_database.h"

namespace tabel::test {

// The build stamp of the program the tests start.
inline constexpr BuildStamp kTestStamp{20261015, 50000};

// The program on a fresh database, not yet started; `seed` runs on the
// database first. Its end is only counted.
struct Started {
    FreshDatabase fresh;
    Shell shell;
    int ends = 0;

    explicit Started(FreshDatabase::Content content = FreshDatabase::SchemaOnly, const QString& seed = {})
        : fresh(content), shell(fresh.settings(), kTestStamp)
    {
        if (!seed.isEmpty())
            fresh.side().execScript(seed);
        shell.setEndHandler([this] { ++ends; });
    }
    explicit Started(const QString& seed) : Started(FreshDatabase::SchemaOnly, seed) {}

    // Connects and shows the login dialog, as the office starts the program.
    bool startAtLogin()
    {
        if (!shell.start())
            return false;
        shell.showLogin();
        return true;
    }
};

} // namespace tabel::test
