/*
 * Keeps a bounded pool of PostgreSQL connections and lends one to each transaction. transaction()
 * takes a connection, runs the caller's work on it, commits, and gives it back or frees its slot
 * on failure, turning libpqxx's errors into DatabaseError. take() and give() share the idle list
 * and the count of open connections under one mutex; a taker waits while the limit is reached and
 * nothing is idle. Each connection carries the names of the statements prepared on it, since
 * PostgreSQL keeps those per connection.
 */
#include "postgres_database.h"

#include <pqxx/pqxx>
#include <set>

namespace server {

struct PostgresDatabase::Connection {
    explicit Connection(const std::string& uri) : connection(uri) {}
    pqxx::connection connection;
    std::set<std::string, std::less<>> prepared;
};

namespace {

constexpr int kByteaOid = 17;

std::string hexBytea(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "\\x";
    out.reserve(2 + bytes.size() * 2);
    // unsigned char keeps bytes from 0x80 up from turning negative and indexing before digits. The
    // bytes 0x0a 0xff become \x0aff.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

class PostgresTransaction final : public Transaction {
public:
    PostgresTransaction(pqxx::work& work, std::set<std::string, std::less<>>& prepared,
                        pqxx::connection& connection)
        : work_(work), prepared_(prepared), connection_(connection) {}

    SqlRows run(const Statement& statement, const std::vector<SqlParam>& params) override {
        // Later transactions on the same connection find the name and skip preparing, so one name
        // must not stand for two texts.
        if (!prepared_.contains(statement.name)) {
            connection_.prepare(std::string(statement.name),
                                sqlFor(Dialect::Postgres, statement.sql));
            prepared_.emplace(statement.name);
        }
        // Every parameter goes as text; the statement gives it its type (a {bytes} one in
        // PostgreSQL's hex form).
        std::vector<std::string> values;
        values.reserve(params.size());
        for (const auto& param : params) {
            if (const auto* number = std::get_if<std::int64_t>(&param)) {
                values.push_back(std::to_string(*number));
            } else if (const auto* text = std::get_if<std::string>(&param)) {
                values.push_back(*text);
            } else {
                values.push_back(hexBytea(std::get<Bytes>(param).data));
            }
        }
        const pqxx::result result = work_.exec_prepared(std::string(statement.name),
                                                        pqxx::prepare::make_dynamic_params(values));
        SqlRows rows;
        rows.reserve(result.size());
        for (const auto& r : result) {
            SqlRow row(r.size());
            for (pqxx::row::size_type c = 0; c < r.size(); ++c) {
                if (r[c].is_null()) {
                    // The field keeps its monostate, which isNull() reports.
                    continue;
                }
                if (r[c].type() == kByteaOid) {
                    row[c].value = pqxx::binarystring(r[c]).str();
                } else {
                    row[c].value = std::string(r[c].c_str(), r[c].size());
                }
            }
            rows.push_back(std::move(row));
        }
        return rows;
    }

    void runScript(std::string_view sql) override { work_.exec(sqlFor(Dialect::Postgres, sql)); }

private:
    pqxx::work& work_;
    std::set<std::string, std::less<>>& prepared_;
    pqxx::connection& connection_;
};

}  // namespace

PostgresDatabase::PostgresDatabase(std::string uri, int connections)
    : uri_(std::move(uri)), limit_(connections < 1 ? 1 : connections) {
    // Leaves the connection idle for the first transaction. The limit is at least 1, because with
    // 0 this take() would wait forever.
    give(take());
}

PostgresDatabase::~PostgresDatabase() = default;

std::unique_ptr<PostgresDatabase::Connection> PostgresDatabase::take() {
    std::unique_lock lock(mutex_);
    returned_.wait(lock, [&] { return !idle_.empty() || open_ < limit_; });
    if (!idle_.empty()) {
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return connection;
    }
    // The slot is counted before the lock is dropped, so other threads cannot pass the limit while
    // this one connects, yet can still take and give.
    ++open_;
    lock.unlock();
    try {
        return std::make_unique<Connection>(uri_);
    } catch (const std::exception& e) {
        lock.lock();
        // The slot is handed back, and one waiter is woken to try a connection of its own.
        --open_;
        returned_.notify_one();
        throw DatabaseError(std::string("cannot connect to PostgreSQL: ") + e.what());
    }
}

void PostgresDatabase::give(std::unique_ptr<Connection> connection) {
    std::lock_guard lock(mutex_);
    if (connection && connection->connection.is_open()) {
        idle_.push_back(std::move(connection));
    } else {
        // A null or closed connection frees its slot, so take() can open a fresh one in its place.
        --open_;
    }
    returned_.notify_one();
}

void PostgresDatabase::transaction(const std::function<void(Transaction&)>& work) {
    auto connection = take();
    try {
        // Both objects are destroyed before a handler below runs, so uncommitted work is rolled
        // back before its connection can be lent again.
        pqxx::work w(connection->connection);
        PostgresTransaction transaction(w, connection->prepared, connection->connection);
        work(transaction);
        w.commit();
    } catch (const pqxx::broken_connection& e) {
        // broken_connection is itself a pqxx::failure, so it has to be caught first.
        connection.reset();
        give(nullptr);
        throw DatabaseError(std::string("lost the PostgreSQL connection: ") + e.what());
    } catch (const pqxx::failure& e) {
        give(std::move(connection));
        throw DatabaseError(e.what());
    } catch (...) {
        give(std::move(connection));
        throw;
    }
    give(std::move(connection));
}

}  // namespace server
