#pragma once
// The board's storage, reached through prepared statements only, on SQLite or PostgreSQL.
// The SQL is the same for both; the few words that differ between the two are written as
// tokens the backend replaces: {id} (an auto-numbered primary key), {bytes} (a binary
// column) and {skip_locked} (PostgreSQL's row lock that lets workers pass each other's jobs).

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

/// Bytes, as distinct from text, for a {bytes} column.
struct Bytes {
    std::string data;
};

/// A parameter of a statement.
using SqlParam = std::variant<std::int64_t, std::string, Bytes>;

/// One field of a result row. PostgreSQL hands numbers over as text; integer() reads either.
struct SqlField {
    std::variant<std::monostate, std::int64_t, std::string> value;

    bool isNull() const { return std::holds_alternative<std::monostate>(value); }
    std::int64_t integer() const;
    /// Text, or the bytes of a {bytes} column.
    const std::string& text() const;
};

using SqlRow = std::vector<SqlField>;
using SqlRows = std::vector<SqlRow>;

/// A statement known by a name that stays the same for its text: backends prepare it once per
/// connection under that name. Parameters are $1, $2… in both dialects.
struct Statement {
    std::string_view name;
    std::string_view sql;
};

/// Something the database refused or could not do: the connection failed, a constraint was
/// violated, the SQL is wrong. what() holds the database's own words.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Dialect { Sqlite, Postgres };

/// One transaction. Its statements see each other's writes; it is committed when the function
/// given to Database::transaction returns and rolled back when that throws.
class Transaction {
public:
    virtual ~Transaction() = default;
    virtual SqlRows run(const Statement& statement, const std::vector<SqlParam>& params = {}) = 0;
    /// Statements with no parameters and no input from outside: the schema's migrations.
    virtual void runScript(std::string_view sql) = 0;
};

class Database {
public:
    virtual ~Database() = default;
    virtual Dialect dialect() const = 0;
    /// Runs work in one transaction on a connection of its own: safe from any thread.
    /// Rethrows what work throws, after rolling back; DatabaseError for the database's own
    /// failures.
    virtual void transaction(const std::function<void(Transaction&)>& work) = 0;
};

/// The statement's SQL for a dialect: the tokens above replaced.
std::string sqlFor(Dialect dialect, std::string_view sql);

/// Opens "sqlite:PATH" (":memory:" for a database that lives as long as the object) or
/// "postgresql://…" / "postgres://…" (a libpq connection URI; connections is how many it may
/// hold open at once). Throws DatabaseError with the reason.
std::unique_ptr<Database> openDatabase(const std::string& spec, int connections = 8);

}  // namespace server
