#pragma once

// The recordset cases run on every database engine: each test program instantiates them with its own
// backend (SQLite file, MariaDB test server).

#include "platform/data/recordset.h"

#include <QSqlDatabase>
#include <gtest/gtest.h>
#include <memory>

namespace tiv::data::test {

// A database with the table "prove" and five known rows, and a second connection to it that plays another
// program of the hall.
class Backend {
public:
    virtual ~Backend() = default;
    virtual Dialect dialect() const = 0;
    // DDL of table prove with the declared types the schema writes for this engine.
    virtual QString createTable() const = 0;
    QSqlDatabase db;
    QSqlDatabase other;
};

struct BackendMaker {
    const char* name;
    // Makes the backend, or skips / fails the test (through gtest) when the engine is not there.
    void (*make)(std::unique_ptr<Backend>& out);
};

class RecordsetTest : public ::testing::TestWithParam<BackendMaker> {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<Recordset> open(const QString& sql, const RecordsetOptions& options = {});
    // The ids of the rows, from the first, as the recordset shows them; the cursor ends at EOF.
    std::vector<qlonglong> ids(Recordset& rs);
    // One value as the other connection reads it from the database.
    QVariant stored(const QString& column, qlonglong id);
    void execOther(const QString& sql);

    std::unique_ptr<Backend> backend;
};

inline void PrintTo(const BackendMaker& maker, std::ostream* os) {
    *os << maker.name;
}

std::string backendName(const ::testing::TestParamInfo<BackendMaker>& info);

} // namespace tiv::data::test
