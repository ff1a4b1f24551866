/*
 * Creates the database, writes any seed through the side connection, then opens the program's
 * connection.
 */
#include "support/plant.h"

namespace tabel::test {

Plant::Plant(const QString& seed, FreshDatabase::Content content)
    : fresh(content), db(fresh.settings()), dm(db)
{
    if (!seed.isEmpty())
        this->seed(seed);
    db.open();
}

} // namespace tabel::test
