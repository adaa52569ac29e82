#pragma once
// The web build's files, served from one folder beside the API: each file's bytes, its gzip
// form for the types that shrink, and validators (a strong ETag per form, Last-Modified), kept
// in memory until the file changes on disk.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace server {

/// One form of a file as it is sent.
struct SiteFile {
    std::shared_ptr<const std::string> bytes;
    std::string contentType;
    std::string contentEncoding;  // "gzip" or ""
    std::string etag;             // quoted, different for each form
    std::string lastModified;     // an HTTP date
};

class StaticSite {
public:
    explicit StaticSite(std::filesystem::path root);

    /// The file at a URL path ("/" is "/index.html"), in gzip form when acceptEncoding
    /// allows it and the type is one that shrinks; nullopt when there is no such regular file
    /// inside the folder (a path with "..", a backslash or a NUL never leaves it).
    std::optional<SiteFile> find(const std::string& urlPath, const std::string& acceptEncoding);

    /// Whether a request's If-None-Match (or, without one, If-Modified-Since) says the client
    /// holds this form already.
    static bool clientHasIt(const SiteFile& file, const std::string& ifNoneMatch,
                            const std::string& ifModifiedSince);

    /// The Content-Type of a file name: the page's own types (.wasm, .data, .webmanifest,
    /// .js…) included.
    static std::string typeOf(const std::filesystem::path& name);

private:
    struct Cached {
        std::filesystem::file_time_type modified;
        std::uintmax_t size = 0;
        SiteFile plain;
        std::optional<SiteFile> gzip;
    };

    std::filesystem::path root_;
    std::mutex mutex_;
    std::map<std::filesystem::path, std::shared_ptr<const Cached>> cache_;
};

}  // namespace server
