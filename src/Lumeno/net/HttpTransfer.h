// One libcurl transfer set up the same way for every exchange of the web
// services (the request's bytes stay the caller's: no header or body of the
// library's own choosing).
#pragma once

#include "common/HttpSettings.h"

// The library's functions are called through pointers (HttpTransfer.cpp),
// not through the checking macros its header would put in their place.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <string>

namespace webhttp {

// One exchange on one curl handle: plain HTTP, or https over verified TLS,
// only to the host and port it is aimed at (no redirect is followed). Used by
// one thread at a time, the one that performs it.
class Transfer {
public:
    explicit Transfer(const HttpSettings& settings);
    ~Transfer();
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // False when the library could not be loaded or give a handle.
    bool ready() const { return easy_ != nullptr; }
    // curl_easy_setopt on this transfer's handle; `value` of the type the
    // option takes.
    template <class T>
    CURLcode set(CURLoption option, T value) {
        return easy_ ? setOption_(easy_, option, value) : CURLE_FAILED_INIT;
    }

    // Aims the request at `host` and `port`; `target` (path and query, as
    // sent) becomes the request target, with a leading '/' when it has none.
    // False for a host or port the library refuses.
    bool aim(bool tls, const std::string& host, int port, const std::string& target);
    // One request header line ("Name: value", no line end); "Name:" keeps
    // the library from sending a header of that name.
    bool addHeader(const std::string& line);
    // A flag another thread may raise to abort the transfer (noticed within
    // about a second).
    void abortWhen(const std::atomic<bool>* flag) { abort_ = flag; }
    // CURLE_ABORTED_BY_CALLBACK when the abort flag was raised,
    // CURLE_OPERATION_TIMEDOUT when the transfer stalled. A certificate the
    // peer's name or the trusted authorities refuse fails the transfer
    // (CURLE_PEER_FAILED_VERIFICATION) and is logged, once for each host and
    // port in the process.
    CURLcode perform();

private:
    using Clock = std::chrono::steady_clock;
    static int onProgress(void* self, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded);

    const std::chrono::seconds stallLimit_;
    const std::atomic<bool>* abort_ = nullptr;
    curl_off_t moved_ = 0;
    Clock::time_point lastMove_;
    bool stalled_ = false;
    std::string server_;  // "host:port" the transfer is aimed at
    char error_[CURL_ERROR_SIZE] = {};
    CURLcode (*setOption_)(CURL*, CURLoption, ...) = nullptr;
    CURL* easy_ = nullptr;
    CURLU* url_ = nullptr;
    curl_slist* headers_ = nullptr;
};

}  // namespace webhttp
