#pragma once
// PostgreSQL through libpqxx: a pool of connections, one per transaction at a time, so the
// server's threads and the workers of other processes share the database. A connection that
// breaks is dropped and a new one opened on the next use.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "database.h"

namespace server {

class PostgresDatabase final : public Database {
public:
    /// Connects once at once, so a wrong address fails here (DatabaseError with the reason).
    PostgresDatabase(std::string uri, int connections);
    ~PostgresDatabase() override;

    Dialect dialect() const override { return Dialect::Postgres; }
    void transaction(const std::function<void(Transaction&)>& work) override;

private:
    struct Connection;
    std::unique_ptr<Connection> take();
    void give(std::unique_ptr<Connection> connection);

    std::string uri_;
    int limit_;
    int open_ = 0;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace server
