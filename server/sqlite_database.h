#pragma once
// The embedded default: one SQLite file, in write-ahead-log mode, used by one process. Its
// transactions take turns on one connection; each is short (the verification runs outside
// them), so the turns are microseconds.

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "database.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

class SqliteDatabase final : public Database {
public:
    /// Opens or creates the file at path. Throws DatabaseError with the reason.
    explicit SqliteDatabase(const std::string& path);
    ~SqliteDatabase() override;

    Dialect dialect() const override { return Dialect::Sqlite; }
    void transaction(const std::function<void(Transaction&)>& work) override;

private:
    struct CloseConnection {
        void operator()(sqlite3* db) const;
    };
    struct FinalizeStatement {
        void operator()(sqlite3_stmt* statement) const;
    };
    class SqliteTransaction;

    sqlite3_stmt* prepared(const Statement& statement);
    void exec(const char* sql);

    std::mutex mutex_;
    std::unique_ptr<sqlite3, CloseConnection> db_;
    std::map<std::string, std::unique_ptr<sqlite3_stmt, FinalizeStatement>, std::less<>> cache_;
};

}  // namespace server
