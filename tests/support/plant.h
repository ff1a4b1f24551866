#pragma once

#include "data/data_module.h"
#include "support/test_database.h"

namespace tabel::test {

// A test's plant: a fresh database seeded with the test's own rows, the
// program's connection to it and its DataModule, and a side connection for
// checking what was stored behind the program's back.
class Plant {
public:
    explicit Plant(const QString& seed = {}, FreshDatabase::Content content = FreshDatabase::SchemaOnly);
    Plant(const Plant&) = delete;
    Plant& operator=(const Plant&) = delete;

    Database& side() { return fresh.side(); }
    // More rows, written through the side connection.
    void seed(const QString& script) { side().execScript(script); }
    QVariant scalar(const QString& sql, const Params& params = {}) { return side().scalar(sql, params); }
    int count(const QString& sql, const Params& params = {}) { return scalar(sql, params).toInt(); }

    FreshDatabase fresh;
    Database db;
    DataModule dm;
};

} // namespace tabel::test
