#include "net/HttpTransfer.h"

#include "common/GameLog.h"
#include "platform/SystemLibrary.h"

#include <memory>
#include <mutex>
#include <set>

namespace {

// Reports a server's refused certificate, once for each host and port in
// the process (a service asked again and again would repeat it).
void reportRefusedCertificate(const std::string& server, const char* detail) {
    static std::mutex lock;
    static std::set<std::string> reported;
    {
        std::lock_guard<std::mutex> g(lock);
        if (!reported.insert(server).second)
            return;
    }
    GAME_LOG(ERROR_GAME_TAG, "https: the certificate of ", server, " refused (", detail, ")");
}

// The library is opened at the first exchange, not when the program starts:
// it loads some thirty libraries of its own (TLS, Kerberos, LDAP, SSH).
// clang-format off
#define WEBHTTP_CURL_CALLS(X) \
    X(web, curl_global_init) \
    X(web, curl_easy_init) \
    X(web, curl_easy_setopt) \
    X(web, curl_easy_perform) \
    X(web, curl_easy_cleanup) \
    X(web, curl_easy_strerror) \
    X(web, curl_url) \
    X(web, curl_url_set) \
    X(web, curl_url_cleanup) \
    X(web, curl_slist_append) \
    X(web, curl_slist_free_all)
// clang-format on

struct CurlCalls {
    WEBHTTP_CURL_CALLS(PLAT_SYSTEM_CALL_MEMBER)
};

// Null when the library or one of its functions is missing; the library
// initialised once when it is not.
const CurlCalls* curlCalls() {
    static const std::unique_ptr<const CurlCalls> calls = []() -> std::unique_ptr<const CurlCalls> {
        auto c = std::make_unique<CurlCalls>();
        plat::SystemLibrary web("libcurl.so.4");  // its interface version since 7.16
        WEBHTTP_CURL_CALLS(PLAT_SYSTEM_CALL_BIND)
        if (!web.complete() || c->curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            return nullptr;
        return c;
    }();
    return calls.get();
}

}  // namespace

namespace webhttp {

Transfer::Transfer(const HttpSettings& settings) : stallLimit_(settings.stallTimeoutSeconds) {
    const CurlCalls* curl = curlCalls();
    if (!curl)
        return;
    setOption_ = curl->curl_easy_setopt;
    easy_ = curl->curl_easy_init();
    url_ = curl->curl_url();
    if (!easy_ || !url_) {
        if (easy_)
            curl->curl_easy_cleanup(easy_);
        easy_ = nullptr;
        return;
    }
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_ERRORBUFFER, error_);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty())
        set(CURLOPT_CAINFO, settings.caFile.c_str());
    set(CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
    // The stall is watched here rather than by the library's low-speed
    // check, which averages over seconds: a few bytes and then silence
    // would pass it for longer than the limit.
    set(CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    set(CURLOPT_XFERINFODATA, this);
    set(CURLOPT_NOPROGRESS, 0L);
}

Transfer::~Transfer() {
    const CurlCalls* curl = curlCalls();
    if (!curl)
        return;  // nothing was made
    if (easy_)
        curl->curl_easy_cleanup(easy_);
    if (url_)
        curl->curl_url_cleanup(url_);
    curl->curl_slist_free_all(headers_);
}

bool Transfer::aim(bool tls, const std::string& host, int port, const std::string& target) {
    if (!easy_ || host.empty() || port <= 0 || port > 65535)
        return false;
    const CurlCalls* curl = curlCalls();
    // The target is split at its first '?' only because the library keeps
    // path and query apart; both go out byte for byte as given.
    std::string path = target.substr(0, target.find('?'));
    if (path.empty() || path[0] != '/')
        path.insert(path.begin(), '/');
    server_ = host + ":" + std::to_string(port);
    if (curl->curl_url_set(url_, CURLUPART_SCHEME, tls ? "https" : "http", 0) != CURLUE_OK ||
        curl->curl_url_set(url_, CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
        curl->curl_url_set(url_, CURLUPART_PORT, std::to_string(port).c_str(), 0) != CURLUE_OK ||
        curl->curl_url_set(url_, CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK)
        return false;
    const size_t mark = target.find('?');
    if (mark != std::string::npos &&
        curl->curl_url_set(url_, CURLUPART_QUERY, target.c_str() + mark + 1, 0) != CURLUE_OK)
        return false;
    return set(CURLOPT_CURLU, url_) == CURLE_OK;
}

bool Transfer::addHeader(const std::string& line) {
    if (!easy_)
        return false;
    curl_slist* list = curlCalls()->curl_slist_append(headers_, line.c_str());
    if (!list)
        return false;
    headers_ = list;
    return true;
}

CURLcode Transfer::perform() {
    if (!easy_)
        return CURLE_FAILED_INIT;
    set(CURLOPT_HTTPHEADER, headers_);
    moved_ = 0;
    lastMove_ = Clock::now();
    stalled_ = false;
    error_[0] = '\0';
    const CURLcode result = curlCalls()->curl_easy_perform(easy_);
    if (result == CURLE_PEER_FAILED_VERIFICATION)
        reportRefusedCertificate(server_, error_[0] ? error_ : curlCalls()->curl_easy_strerror(result));
    return stalled_ ? CURLE_OPERATION_TIMEDOUT : result;
}

int Transfer::onProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* t = static_cast<Transfer*>(self);
    if (t->abort_ && t->abort_->load())
        return 1;
    const Clock::time_point now = Clock::now();
    if (downloaded + uploaded != t->moved_) {
        t->moved_ = downloaded + uploaded;
        t->lastMove_ = now;
    } else if (now - t->lastMove_ >= t->stallLimit_) {
        t->stalled_ = true;
        return 1;
    }
    return 0;
}

}  // namespace webhttp
