/*
 * Runs units of work against one SQLite connection. transaction() takes the mutex, opens a write
 * transaction and hands the work an object whose run() fetches a compiled statement from the
 * cache, binds, steps and resets it; the work's normal return commits and an exception rolls back.
 * The connection and the cache are shared by all callers, and prepared() and exec() take no lock
 * themselves, so after construction they rely on the mutex transaction() holds.
 */
#include "sqlite_database.h"

#include <sqlite3.h>

namespace server {

void SqliteDatabase::CloseConnection::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SqliteDatabase::FinalizeStatement::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

class SqliteDatabase::SqliteTransaction final : public Transaction {
public:
    explicit SqliteTransaction(SqliteDatabase& owner) : owner_(owner) {}

    SqlRows run(const Statement& statement, const std::vector<SqlParam>& params) override {
        sqlite3_stmt* s = owner_.prepared(statement);
        sqlite3* db = owner_.db_.get();
        // The statement comes from the cache and may have run before. The reset allows new
        // bindings, and clearing drops the old ones, so a parameter not supplied this time is NULL
        // instead of the last call's value.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        for (std::size_t i = 0; i < params.size(); ++i) {
            // SQLite treats "$1" as a name and numbers parameters by first appearance. In a
            // statement that mentions $2 before $1, $2 has index 1, so binding by position would
            // swap the values; looking the name up keeps params[0] with $1.
            const std::string name = "$" + std::to_string(i + 1);
            const int index = sqlite3_bind_parameter_index(s, name.c_str());
            if (index == 0) {
                throw DatabaseError(std::string(statement.name) + ": no parameter " + name);
            }
            int rc = SQLITE_OK;
            if (const auto* number = std::get_if<std::int64_t>(&params[i])) {
                rc = sqlite3_bind_int64(s, index, *number);
            } else if (const auto* text = std::get_if<std::string>(&params[i])) {
                // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so the binding
                // does not depend on how long params lives.
                rc = sqlite3_bind_text64(s, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            } else {
                const auto& bytes = std::get<Bytes>(params[i]).data;
                rc = sqlite3_bind_blob64(s, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
            }
            if (rc != SQLITE_OK) {
                throw DatabaseError(std::string(statement.name) + ": " + sqlite3_errmsg(db));
            }
        }
        SqlRows rows;
        for (;;) {
            const int rc = sqlite3_step(s);
            if (rc == SQLITE_DONE) {
                break;
            }
            if (rc != SQLITE_ROW) {
                // The message is copied before the reset, since later calls on the connection may
                // replace it.
                std::string reason = sqlite3_errmsg(db);
                sqlite3_reset(s);
                throw DatabaseError(std::string(statement.name) + ": " + reason);
            }
            SqlRow row(static_cast<std::size_t>(sqlite3_column_count(s)));
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                switch (sqlite3_column_type(s, c)) {
                    case SQLITE_NULL:
                        // A NULL column keeps the value its SqlRow element was created with.
                        break;
                    case SQLITE_INTEGER:
                        row[c].value = static_cast<std::int64_t>(sqlite3_column_int64(s, c));
                        break;
                    default: {
                        // Text, blobs and floating-point columns all arrive as a string of bytes.
                        // The pointer is asked for before the length because fetching it may
                        // convert the value, and the length must be that of the converted form.
                        const void* data = sqlite3_column_blob(s, c);
                        const int size = sqlite3_column_bytes(s, c);
                        row[c].value = std::string(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
                    }
                }
            }
            rows.push_back(std::move(row));
        }
        // A finished statement is reset at once, so the cached copy holds nothing open when COMMIT
        // runs.
        sqlite3_reset(s);
        return rows;
    }

    void runScript(std::string_view sql) override {
        owner_.exec(sqlFor(Dialect::Sqlite, sql).c_str());
    }

private:
    // Borrowed: the object lives on the stack of transaction() and must not be kept by the work
    // after it returns.
    SqliteDatabase& owner_;
};

SqliteDatabase::SqliteDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands back a connection even when opening fails. Giving it to db_ first means
    // it is closed when the constructor throws, and it can still supply the error text.
    db_.reset(db);
    if (rc != SQLITE_OK) {
        throw DatabaseError("cannot open the SQLite database " + path + ": " +
                            (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
    sqlite3_busy_timeout(db, 5000);
    // A commit survives a crash of the server; a power cut may lose the last commits, never
    // the file (the log is synced at each checkpoint).
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
}

SqliteDatabase::~SqliteDatabase() {
    cache_.clear();  // every statement finalized before the connection closes
}

void SqliteDatabase::exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        // The message belongs to SQLite, so it is copied, then released with sqlite3_free before
        // the throw.
        std::string reason = message ? message : sqlite3_errmsg(db_.get());
        sqlite3_free(message);
        throw DatabaseError(reason);
    }
}

sqlite3_stmt* SqliteDatabase::prepared(const Statement& statement) {
    // The cache goes by name alone: two statements with the same name but different SQL would both
    // run the first one's SQL, so names must be unique.
    if (auto found = cache_.find(statement.name); found != cache_.end()) {
        return found->second.get();
    }
    const std::string sql = sqlFor(Dialect::Sqlite, statement.sql);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql.c_str(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
        throw DatabaseError(std::string(statement.name) + ": " + sqlite3_errmsg(db_.get()));
    }
    // The cache becomes the owner; callers get a borrowed pointer that stays valid until the
    // database object is destroyed.
    cache_.emplace(std::string(statement.name), s);
    return s;
}

void SqliteDatabase::transaction(const std::function<void(Transaction&)>& work) {
    std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock at the start, so work that reads first and writes later
    // cannot fail halfway while upgrading its lock. It stands outside the try because a failed
    // BEGIN leaves nothing to roll back. The mutex is not recursive: work must not call
    // transaction() on the same database.
    exec("BEGIN IMMEDIATE");
    try {
        SqliteTransaction transaction(*this);
        work(transaction);
        exec("COMMIT");
    } catch (...) {
        // Called directly with its result ignored, because exec() could throw and hide the
        // exception being passed on. A failed COMMIT also ends up here.
        sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace server
