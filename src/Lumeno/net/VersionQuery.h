// Asks the web service of one resource item which version it offers, where
// its package lies and the package's MD5.
#pragma once

#include "common/HttpSettings.h"

#include <atomic>
#include <memory>
#include <string>

class GenericHTTPClient;

// Used on the resource updater's worker thread only; each query blocks it
// for the length of its request.
class CVersionQuery {
public:
    static constexpr const char* kAgent = "ZIDUDA(0.9/;p)";

    // What a reply holds; an attribute it lacks leaves its flag false.
    struct Reply {
        bool hasVersion = false;
        bool hasUrl = false;
        bool hasMd5 = false;
        int version = 0;
        std::string url;
        std::string md5;
    };

    explicit CVersionQuery(const HttpSettings& settings = HttpSettings::program());
    ~CVersionQuery();

    // 0 when the reply parsed and newVersion (the reply's version, else the
    // caller's value) differs from currentVersion (url, md5 and newVersion
    // then hold what the reply named); -1 when it is the same or the query
    // failed. A reply without a url leaves url as the caller set it.
    int check(std::string& url, std::string& md5, const std::string& urlFormat, int currentVersion,
              int& newVersion);

    // The first child element of "root", whatever its name: each of its
    // attributes "version", "url" and "md5" present is copied to its output,
    // the others are left as they were. False when the text is no XML or has
    // no "root" with a child element.
    static bool parseReply(const std::string& reply, int& version, std::string& url, std::string& md5);
    static bool parseReply(const std::string& reply, Reply& out);
    // urlFormat with the version in place of its first "%d"; every other
    // character, any other '%' too, as it stands.
    static std::string formatUrl(const std::string& urlFormat, int version);
    // A version as the services and the version files write it: the leading
    // decimal integer, as atoi reads it, held within int.
    static int versionNumber(const char* text);

    // A flag another thread may raise to end a running query early; the
    // query then fails.
    void abortWhen(const std::atomic<bool>* flag);

    // The body of the last successful reply followed by "\r\n".
    const std::string& lastReply() const { return lastReply_; }

private:
    std::unique_ptr<GenericHTTPClient> client_;
    std::string lastReply_;
};
