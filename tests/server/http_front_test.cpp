// The server over real HTTP on a loopback port: the web build's files with their types,
// gzip and validators, nothing outside the site's folder, and the API's JSON refusals for
// requests the HTTP layer turns away itself.

#include "server/http_front.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/temp_folder.h"
#include "text_run_checker.h"

namespace {

using server_test::TextRunChecker;

// Runs a real HTTP front on a loopback port and talks to it with an httplib client, so headers,
// compression and refusals are checked as they cross the wire. The fixture writes a small site
// into a temporary folder, stacks database, store, verification pool, API and front on one
// another, and serves from a second thread. The TLS and proxy tests build that stack themselves
// because they need other options. Each time, the front is bound before its thread starts and
// stopped before the thread is joined.
void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Members are declared in the order they depend on each other, and C++ destroys them in reverse,
// with the temporary folder last. Keep that order when adding one, because the later objects are
// built from references to the earlier ones.
class HttpFrontTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto site = folder_ / "site";
        page_ = "<!doctype html><title>vantrel</title>" + std::string(4000, ' ') + "</html>";
        write(site / "index.html", page_);
        write(site / "vantrel.wasm", std::string(3000, '\0'));
        write(site / "vantrel.data", std::string(3000, 'd'));
        write(site / "vantrel.js", "console.log(1);" + std::string(2000, ';'));
        write(site / "manifest.webmanifest", "{\"name\": \"vantrel\"}");
        // Sits one level above the site folder, where the climbing paths of a later test point.
        write(folder_ / "secret.txt", "not for the web");

        db_ = server::openDatabase("sqlite:" + (folder_ / "board.db").string());
        store_ = std::make_unique<server::BoardStore>(*db_);
        auto now = [] { return std::int64_t{1798891200}; };
        pool_ = std::make_unique<server::VerifyPool>(*store_, checker_, stats_, 1, now);
        server::ApiLimits limits;
        limits.log = nullptr;
        api_ = std::make_unique<server::Api>(*store_, *pool_, checker_, stats_, limits,
                                             server::ApiClock::system());
        server::HttpOptions options;
        // Port 0 lets the system pick a free port, so the client must ask the front for the real
        // one after bind.
        options.port = 0;
        options.site = site;
        options.threads = 4;
        front_ = std::make_unique<server::HttpFront>(*api_, options);
        std::string error;
        ASSERT_TRUE(front_->bind(&error)) << error;
        // run() holds its thread until stop() is called, so it gets a thread of its own while the
        // test acts as the client.
        thread_ = std::thread([this] { front_->run(); });
        client_ = std::make_unique<httplib::Client>("127.0.0.1", front_->port());
    }
    void TearDown() override {
        front_->stop();
        thread_.join();
    }

    platform_test::TempFolder folder_;
    std::string page_;
    TextRunChecker checker_;
    server::ServerStats stats_;
    std::unique_ptr<server::Database> db_;
    std::unique_ptr<server::BoardStore> store_;
    std::unique_ptr<server::VerifyPool> pool_;
    std::unique_ptr<server::Api> api_;
    std::unique_ptr<server::HttpFront> front_;
    std::thread thread_;
    std::unique_ptr<httplib::Client> client_;
};

TEST_F(HttpFrontTest, ThePageIsServedWithItsTypesGzipAndValidators) {
    struct Case {
        const char* path;
        const char* type;
    };
    const Case cases[] = {
        {"/", "text/html; charset=utf-8"},
        {"/vantrel.wasm", "application/wasm"},
        {"/vantrel.data", "application/octet-stream"},
        {"/vantrel.js", "application/javascript; charset=utf-8"},
        {"/manifest.webmanifest", "application/manifest+json"},
    };
    // Bodies stay as they were sent, so the sizes compared below are those of the packed and
    // unpacked forms.
    client_->set_decompress(false);
    for (const auto& c : cases) {
        auto plain = client_->Get(c.path);
        ASSERT_TRUE(plain) << c.path;
        EXPECT_EQ(plain->status, 200) << c.path;
        EXPECT_EQ(plain->get_header_value("Content-Type"), c.type);
        EXPECT_FALSE(plain->has_header("Content-Encoding")) << c.path;
        const std::string etag = plain->get_header_value("ETag");
        EXPECT_FALSE(etag.empty()) << c.path;
        EXPECT_TRUE(plain->has_header("Last-Modified")) << c.path;

        auto packed = client_->Get(c.path, {{"Accept-Encoding", "gzip, deflate"}});
        ASSERT_TRUE(packed);
        if (std::string(c.path) != "/manifest.webmanifest") {  // too short to shrink
            EXPECT_EQ(packed->get_header_value("Content-Encoding"), "gzip") << c.path;
            EXPECT_LT(packed->body.size(), plain->body.size()) << c.path;
            // The two forms differ byte for byte, so a shared tag would let a cache take one for
            // the other.
            EXPECT_NE(packed->get_header_value("ETag"), etag) << c.path;
        }
        // The client holding a form is told so, for each validator.
        auto again = client_->Get(c.path, {{"If-None-Match", etag}});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 304) << c.path;
        EXPECT_TRUE(again->body.empty());
        // Only the date is sent this time, which shows that it yields a 304 without help from the
        // tag.
        again =
            client_->Get(c.path, {{"If-Modified-Since", plain->get_header_value("Last-Modified")}});
        EXPECT_EQ(again->status, 304) << c.path;
    }
    client_->set_decompress(true);
    auto page = client_->Get("/", {{"Accept-Encoding", "gzip"}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, page_);  // compressed once, not twice

    // A changed file is sent anew, with a new tag.
    const auto old = client_->Get("/vantrel.js")->get_header_value("ETag");
    // The file is rewritten under the running server, shrinking from 2015 bytes to 15, and the
    // next request must notice without a restart.
    write(folder_ / "site" / "vantrel.js", "console.log(2);");
    auto changed = client_->Get("/vantrel.js", {{"If-None-Match", old}});
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(changed->body, "console.log(2);");
}

TEST_F(HttpFrontTest, NothingOutsideTheSiteIsServed) {
    // The first three climb out of the site, in plain and percent-encoded spellings. The last
    // names a file that does exist, yet a path with a dot segment is refused, not normalised.
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt",
                             "/missing.html", "/./index.html"}) {
        auto response = client_->Get(path);
        ASSERT_TRUE(response) << path;
        EXPECT_EQ(response->status, 404) << path;
        EXPECT_EQ(response->body.find("not for the web"), std::string::npos) << path;
    }
}

TEST_F(HttpFrontTest, TheApiAnswersOverHttpAndItsRefusalsAreJson) {
    auto daily = client_->Get("/api/v1/daily");
    ASSERT_TRUE(daily);
    EXPECT_EQ(daily->status, 200);
    EXPECT_TRUE(nlohmann::json::parse(daily->body).contains("seed"));

    // Builds "sim=1 seed=5 name=ann score=30 inputs=abc". Three letters at 10 each replay to 30,
    // the score the line claims, so record and replay agree.
    auto accepted = client_->Post("/api/v1/runs", TextRunChecker::run("ann", "abc"),
                                  "application/octet-stream");
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->status, 201) << accepted->body;
    EXPECT_EQ(nlohmann::json::parse(accepted->body)["score"], 30);
    // Pages of other origins may call it: the preflight of a run's POST is answered.
    EXPECT_EQ(accepted->get_header_value("Access-Control-Allow-Origin"), "*");
    auto preflight = client_->Options("/api/v1/runs");
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Headers"), "Content-Type");

    // Turned away by the HTTP layer before the API sees it: still the API's JSON and figures.
    auto big =
        client_->Post("/api/v1/runs", std::string(70 * 1024, 'x'), "application/octet-stream");
    // The body is 71680 bytes against a limit of 65536.
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);
    EXPECT_EQ(nlohmann::json::parse(big->body)["error"], "a run file is at most 64 KB");
    // The test reads the same stats object the API was given, so the refusal must have been
    // counted there and not just answered.
    EXPECT_EQ(stats_.refusals("too-large"), 1);

    auto unknown = client_->Get("/api/v1/none");
    EXPECT_EQ(unknown->status, 404);
    EXPECT_TRUE(nlohmann::json::parse(unknown->body).contains("error"));
}

}  // namespace

namespace {

// With a certificate and its key the same server speaks HTTPS only; a key that does not load
// stops it before it listens, saying so.
TEST(HttpFrontTls, ServesHttpsWithItsCertificateAndRefusesABadKey) {
    platform_test::TempFolder folder;
    const auto cert = folder / "cert.pem";
    const auto key = folder / "key.pem";
    // Makes a self-signed certificate with the openssl tool, which must be on the path. The key
    // has no passphrase (-nodes), so it can be loaded without a prompt, and the quotes keep folder
    // names with spaces whole.
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=localhost"
        " -keyout '" +
        key.string() + "' -out '" + cert.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make a certificate";

    TextRunChecker checker;
    server::ServerStats stats;
    auto db = server::openDatabase("sqlite::memory:");
    server::BoardStore store(*db);
    server::VerifyPool pool(store, checker, stats, 0, [] { return std::int64_t{0}; });
    server::ApiLimits limits;
    limits.log = nullptr;
    server::Api api(store, pool, checker, stats, limits, server::ApiClock::system());

    server::HttpOptions options;
    options.port = 0;
    options.certFile = cert.string();
    // No such file is created. The certificate beside it is good, so the failure below comes from
    // the key alone.
    options.keyFile = (folder / "missing.pem").string();
    std::string error;
    EXPECT_FALSE(server::HttpFront(api, options).bind(&error));
    EXPECT_NE(error.find("cannot load the certificate"), std::string::npos) << error;

    options.keyFile = key.string();
    server::HttpFront front(api, options);
    ASSERT_TRUE(front.bind(&error)) << error;
    std::thread serving([&] { front.run(); });
    httplib::SSLClient tls("127.0.0.1", front.port());
    // No authority vouches for a self-signed certificate, so the client would drop the connection
    // if it verified it.
    tls.enable_server_certificate_verification(false);
    auto daily = tls.Get("/api/v1/daily");
    httplib::Client plain("127.0.0.1", front.port());
    auto refused = plain.Get("/api/v1/daily");
    // Both answers are kept and judged only after the join. A failed ASSERT returns from the test
    // at once, and destroying a thread that is still joinable ends the whole process.
    front.stop();
    serving.join();
    ASSERT_TRUE(daily) << httplib::to_string(daily.error());
    EXPECT_EQ(daily->status, 200);
    // Passes when the plain request gets no answer at all as well as when it gets an error status.
    EXPECT_FALSE(refused && refused->status == 200);
}

}  // namespace

namespace {

// Behind a reverse proxy the allowance is the client's, as the proxy last wrote it into
// X-Forwarded-For; what the client wrote there itself does not count.
TEST(HttpFrontProxy, TheRateLimitCountsTheAddressTheProxyAppended) {
    TextRunChecker checker;
    server::ServerStats stats;
    auto db = server::openDatabase("sqlite::memory:");
    server::BoardStore store(*db);
    server::VerifyPool pool(store, checker, stats, 0, [] { return std::int64_t{0}; });
    server::ApiLimits limits;
    limits.log = nullptr;
    // With one submission a minute, the second from the same address is already over the limit.
    limits.submissionsPerMinute = 1;
    server::Api api(store, pool, checker, stats, limits, server::ApiClock::system());
    server::HttpOptions options;
    options.port = 0;
    options.behindProxy = true;
    server::HttpFront front(api, options);
    std::string error;
    ASSERT_TRUE(front.bind(&error)) << error;
    std::thread serving([&] { front.run(); });
    httplib::Client client("127.0.0.1", front.port());
    auto status = [&](const std::string& forwarded) {
        // The body has no "=" in its first word, so the checker reads no run from it, and a
        // request that gets past the limit ends in 400.
        auto r = client.Post("/api/v1/runs", {{"X-Forwarded-For", forwarded}}, "not a run",
                             "application/octet-stream");
        // 0 stands for no answer, which matches none of the statuses expected below.
        return r ? r->status : 0;
    };
    // The order matters, as the calls share one set of allowances. The first spends the only
    // submission of its address and the second finds it spent. The third ends in a new address and
    // passes, although the spent one comes before it. The fourth puts an unused address in front
    // but ends in the spent one, so it is refused.
    const int first = status("198.51.100.1");
    const int again = status("198.51.100.1");
    const int otherClient = status("198.51.100.1, 203.0.113.7");
    const int claimedOther = status("203.0.113.9, 198.51.100.1");
    front.stop();
    serving.join();
    EXPECT_EQ(first, 400);  // let through, then refused as no run
    // The body is as bad as before, so 429 instead of 400 shows that the limit is applied before
    // the run is read.
    EXPECT_EQ(again, 429);
    EXPECT_EQ(otherClient, 400);
    EXPECT_EQ(claimedOther, 429);
}

}  // namespace
