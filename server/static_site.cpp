/*
 * Answers a URL path with a file's bytes and headers, from memory when it can. find() turns the
 * path into a file name, compares the file's time and size with the cached entry, and on a
 * mismatch reads the file again and builds its plain form and perhaps a gzip one. The request's
 * Accept-Encoding then picks the form, and clientHasIt() compares that form's validators with what
 * the client sent. Cached entries are not changed once stored; a changed file gets a new entry in
 * place of the old.
 */
#include "static_site.h"

#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

namespace server {
namespace {

namespace fs = std::filesystem;

// 256 shifted by 20 bits is 268,435,456 bytes, or 256 MiB. A larger file is reported as not found,
// and the limit also keeps sizes within the 32-bit counts handed to zlib.
constexpr std::uintmax_t kMaxFile = 256u << 20;

std::optional<std::string> gzipped(const std::string& data) {
    z_stream z{};
    // 15 is the largest window, and adding 16 asks zlib for a gzip header and trailer instead of
    // its own format.
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        return std::nullopt;
    }
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH can complete
    // without a loop; the string is then cut to the bytes produced.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) {
        return std::nullopt;
    }
    return out;
}

std::string httpDate(std::time_t t) {
    std::tm tm{};
    // gmtime_r fills a local struct, so threads formatting dates at once do not share a buffer. A
    // time of 0 gives "Thu, 01 Jan 1970 00:00:00 GMT".
    gmtime_r(&t, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return text;
}

// FNV-1a over the bytes: a validator that changes when the content does.
std::string contentTag(const std::string& data) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : data) {
        h = (h ^ c) * 1099511628211ull;
    }
    char text[40];
    // Sixteen hex digits of hash, a dash and the length in hex: 255 bytes of content end in "-ff".
    // The longest result is 33 characters, which fits the buffer.
    std::snprintf(text, sizeof text, "%016llx-%zx", static_cast<unsigned long long>(h),
                  data.size());
    return text;
}

// Types that carry a charset are matched by prefix, the others whole. Images such as PNG are left
// out because they are compressed already; octet-stream is in, so .data files and unknown
// extensions are tried too.
bool shrinks(const std::string& type) {
    return type.starts_with("text/") || type.starts_with("application/javascript") ||
           type == "application/wasm" || type == "application/json" ||
           type == "application/manifest+json" || type == "image/svg+xml" ||
           type == "application/octet-stream";
}

bool acceptsGzip(const std::string& acceptEncoding) {
    // "gzip" listed and not refused with q=0.
    const auto at = acceptEncoding.find("gzip");
    if (at == std::string::npos) {
        return false;
    }
    // The part examined stops at the next comma, so a q value belonging to another coding is not
    // taken for gzip's.
    const auto end = acceptEncoding.find(',', at);
    const auto part = acceptEncoding.substr(at, end == std::string::npos ? end : end - at);
    return part.find("q=0") == std::string::npos || part.find("q=0.") != std::string::npos;
}

}  // namespace

StaticSite::StaticSite(fs::path root) : root_(std::move(root)) {}

std::string StaticSite::typeOf(const fs::path& name) {
    static const std::map<std::string, std::string> types = {
        {".html", "text/html; charset=utf-8"},
        {".js", "application/javascript; charset=utf-8"},
        {".mjs", "application/javascript; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},
        {".webmanifest", "application/manifest+json"},
        {".json", "application/json"},
        {".css", "text/css; charset=utf-8"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".script", "text/plain; charset=utf-8"},
        {".mp3", "audio/mpeg"},
        {".ttf", "font/ttf"},
        {".woff2", "font/woff2"},
    };
    // The extension is compared with its case, so "logo.PNG" falls to application/octet-stream.
    const auto found = types.find(name.extension().string());
    return found == types.end() ? "application/octet-stream" : found->second;
}

std::optional<SiteFile> StaticSite::find(const std::string& urlPath,
                                         const std::string& acceptEncoding) {
    if (urlPath.empty() || urlPath[0] != '/' || urlPath.find('\0') != std::string::npos ||
        urlPath.find('\\') != std::string::npos) {
        return std::nullopt;
    }
    std::string relative = urlPath.substr(1);
    // "/docs/" becomes "docs/index.html". "/docs" gets no such addition, and if it is a folder it
    // fails the regular-file test below.
    if (relative.empty() || relative.back() == '/') {
        relative += "index.html";
    }
    const fs::path rel(relative);
    for (const auto& part : rel) {
        if (part == ".." || part == ".") {
            return std::nullopt;
        }
    }
    const fs::path path = root_ / rel;
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status)) {
        return std::nullopt;
    }
    const auto modified = fs::last_write_time(path, ec);
    const auto size = fs::file_size(path, ec);
    if (ec || size > kMaxFile) {
        return std::nullopt;
    }

    // Holding a shared_ptr keeps the entry alive after the lock is released, even if another
    // thread replaces it in the map.
    std::shared_ptr<const Cached> cached;
    {
        std::lock_guard lock(mutex_);
        if (auto found = cache_.find(path); found != cache_.end() &&
                                            found->second->modified == modified &&
                                            found->second->size == size) {
            cached = found->second;
        }
    }
    if (!cached) {
        // Reading and compressing happen without the lock, so a large file does not hold up other
        // requests. Two threads may build the same entry at once; the later one to finish simply
        // replaces the other's.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (!in && !in.eof()) {
            return std::nullopt;
        }
        auto made = std::make_shared<Cached>();
        // These were taken before the read. If the file changes in between, the stored stamp is
        // the older one, so a later call sees the difference and loads it again.
        made->modified = modified;
        made->size = size;
        const std::string type = typeOf(path.filename());
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
            std::chrono::file_clock::to_sys(modified).time_since_epoch());
        const std::string date = httpDate(static_cast<std::time_t>(seconds.count()));
        auto content = std::make_shared<const std::string>(bytes.str());
        const std::string tag = contentTag(*content);
        made->plain = {content, type, "", "\"" + tag + "\"", date};
        if (shrinks(type)) {
            // The gzip form is kept only when it is smaller. Its tag gets a "-gzip" ending because
            // a strong ETag must stand for exact bytes, and the two forms differ.
            if (auto packed = gzipped(*content); packed && packed->size() < content->size()) {
                made->gzip = SiteFile{std::make_shared<const std::string>(std::move(*packed)), type,
                                      "gzip", "\"" + tag + "-gzip\"", date};
            }
        }
        std::lock_guard lock(mutex_);
        cache_[path] = made;
        cached = made;
    }
    if (cached->gzip && acceptsGzip(acceptEncoding)) {
        return cached->gzip;
    }
    return cached->plain;
}

bool StaticSite::clientHasIt(const SiteFile& file, const std::string& ifNoneMatch,
                             const std::string& ifModifiedSince) {
    // When If-None-Match is present it decides alone and the date is not looked at.
    if (!ifNoneMatch.empty()) {
        if (ifNoneMatch.find('*') != std::string::npos) {
            return true;
        }
        // A list of tags, strong or weak ("W/…"); a weak match is enough for a GET.
        return ifNoneMatch.find(file.etag) != std::string::npos;
    }
    // Dates are compared as text: only the exact string sent earlier as Last-Modified counts, not
    // a later date or another format.
    return !ifModifiedSince.empty() && ifModifiedSince == file.lastModified;
}

}  // namespace server
