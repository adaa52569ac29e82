#pragma once
// The server's tests run once per storage backend: SQLite in a temporary folder, and
// PostgreSQL in a schema of its own on the cluster VANTREL_TEST_POSTGRESQL names (skipped,
// saying so, when it names none).

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/temp_folder.h"
#include "server/database.h"

namespace server_test {

class BackendTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (GetParam() == "sqlite") {
            spec_ = "sqlite:" + (folder_ / "board.db").string();
            return;
        }
        const char* cluster = std::getenv("VANTREL_TEST_POSTGRESQL");
        if (!cluster || !*cluster) {
            GTEST_SKIP() << "no PostgreSQL cluster given: set VANTREL_TEST_POSTGRESQL to a "
                            "connection URI (scripts/test.sh starts a throwaway one)";
        }
        static std::atomic<int> made{0};
        schema_ = "t" + std::to_string(::getpid()) + "_" + std::to_string(made++);
        admin_ = server::openDatabase(cluster, 1);
        admin_->transaction([&](server::Transaction& t) {
            t.runScript("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
            t.runScript("CREATE SCHEMA " + schema_);
        });
        const std::string uri = cluster;
        spec_ = uri + (uri.find('?') == std::string::npos ? "?" : "&") +
                "options=-csearch_path%3D" + schema_;
    }

    void TearDown() override {
        if (admin_) {
            admin_->transaction([&](server::Transaction& t) {
                t.runScript("DROP SCHEMA " + schema_ + " CASCADE");
            });
        }
    }

    /// A connection to this test's own database (a new one each call, sharing the data).
    std::unique_ptr<server::Database> open(int connections = 4) {
        return server::openDatabase(spec_, connections);
    }
    bool postgres() const { return GetParam() == "postgresql"; }

    platform_test::TempFolder folder_;

private:
    std::string spec_;
    std::string schema_;
    std::unique_ptr<server::Database> admin_;
};

#define SERVER_BACKENDS(suite) \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::Values("sqlite", "postgresql"))

}  // namespace server_test
