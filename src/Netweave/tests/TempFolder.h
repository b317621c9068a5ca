// A fresh folder of a test's own under the system's temporary folder
// ($TMPDIR, else /tmp), named "<prefix>" and six random characters; it goes,
// with everything in it, when the object does. path() is empty when no folder
// could be made.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace nwtest {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix) {
        std::error_code failed;
        std::filesystem::path base = std::filesystem::temp_directory_path(failed);
        if (failed)
            base = "/tmp";
        std::string pattern = (base / (prefix + "XXXXXX")).string();
        if (mkdtemp(&pattern[0]))
            path_ = pattern;
    }
    ~TempFolder() {
        if (path_.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    const char* c_str() const { return path_.c_str(); }

private:
    std::string path_;
};

}  // namespace nwtest
