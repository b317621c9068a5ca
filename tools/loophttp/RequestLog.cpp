#include "LoopHttp.h"

#include <chrono>
#include <cstdlib>
#include <ftw.h>
#include <strings.h>
#include <unistd.h>

namespace loophttp {

std::string Request::header(const std::string& name) const {
    for (const auto& [key, value] : headers)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return std::string();
}

bool Request::hasHeader(const std::string& name) const {
    for (const auto& kv : headers)
        if (strcasecmp(kv.first.c_str(), name.c_str()) == 0)
            return true;
    return false;
}

void RequestLog::add(Request request) {
    {
        std::lock_guard<std::mutex> g(lock_);
        requests_.push_back(std::move(request));
    }
    changed_.notify_all();
}

std::vector<Request> RequestLog::all() const {
    std::lock_guard<std::mutex> g(lock_);
    return requests_;
}

std::vector<Request> RequestLog::forPath(const std::string& path) const {
    std::lock_guard<std::mutex> g(lock_);
    std::vector<Request> out;
    for (const Request& r : requests_)
        if (r.path() == path)
            out.push_back(r);
    return out;
}

size_t RequestLog::size() const {
    std::lock_guard<std::mutex> g(lock_);
    return requests_.size();
}

bool RequestLog::waitFor(size_t count, int timeoutMs) const {
    std::unique_lock<std::mutex> g(lock_);
    return changed_.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return requests_.size() >= count; });
}

void RequestLog::clear() {
    std::lock_guard<std::mutex> g(lock_);
    requests_.clear();
}

std::string makeTempFolder(const std::string& prefix) {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + prefix + "XXXXXX";
    if (!mkdtemp(pattern.data()))
        return std::string();
    return pattern;
}

void removeTree(const std::string& folder) {
    if (folder.empty())
        return;
    nftw(
        folder.c_str(), [](const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

}  // namespace loophttp
