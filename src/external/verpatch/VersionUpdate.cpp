// A stand-in for the version-update library. There is no update server: the
// answer comes from a setting file, "Verpatch.ini" in the program folder (or
// the file the environment's VERPATCH_INI names):
//   [Verpatch]
//   Result=1            the result code (default 1: no update)
//   Packages=a.zip;b.zip the package table, ';' between entries
//   Version=20240101    text of slot 5
//   Value=full          text of slot 6
//   Frames=1            per-frame steps after the start until the answer
//   VersionFile=...     the installed version's record (default: version.dat
//                       beside the program: the version at bytes 8 to 15)
// An update (Result=0) whose Version is a number not above the installed
// version is not offered: the answer is then 1 with no packages, as for an
// installation that is up to date.
#include "verpatch/VersionUpdate.h"

#include "platform/Path.h"
#include "platform/Profile.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

std::string programFolder() {
    const std::string path = plat::exePath();
    return path.substr(0, path.find_last_of('/') + 1);
}

// The version the installation's record holds; 0 without one.
int64_t installedVersion(const std::string& recordPath) {
    std::ifstream in(recordPath, std::ios::binary);
    unsigned char bytes[16] = {};
    if (!in.read(reinterpret_cast<char*>(bytes), sizeof bytes))
        return 0;
    uint64_t v = 0;
    for (int i = 15; i >= 8; --i)
        v = v << 8 | bytes[i];
    return static_cast<int64_t>(v);
}

// A whole decimal number, else false.
bool wholeNumber(const std::string& text, int64_t& value) {
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0';
}

// The setting file's [Verpatch] section (platform/Profile.h's rules).
plat::ProfileFile readSettings() {
    std::string path;
    if (const char* env = std::getenv("VERPATCH_INI"))
        path = env;
    else
        path = programFolder() + "Verpatch.ini";
    plat::ProfileFile settings;
    settings.load(path);
    return settings;
}

class StandInUpdate final : public VersionUpdate {
public:
    void setListener(IListener* listener) override { listener_ = listener; }

    void startCheck() override {
        const plat::ProfileFile settings = readSettings();
        auto value = [&](const char* key, const char* def) { return settings.get("Verpatch", key, def); };
        result_ = std::atoi(value("Result", "1").c_str());
        version_ = value("Version", "");
        value_ = value("Value", "");
        framesLeft_ = std::atoi(value("Frames", "1").c_str());
        if (framesLeft_ < 1)
            framesLeft_ = 1;
        table_.clear();
        count_ = 0;
        std::string packages = value("Packages", "");
        size_t start = 0;
        while (start < packages.size()) {
            size_t end = packages.find(';', start);
            if (end == std::string::npos)
                end = packages.size();
            std::string name = trim(packages.substr(start, end - start));
            if (!name.empty()) {
                std::vector<char> entry(kPackageNameSize, 0);
                std::strncpy(entry.data(), name.c_str(), kPackageNameSize - 1);
                table_.insert(table_.end(), entry.begin(), entry.end());
                ++count_;
            }
            start = end + 1;
        }
        int64_t offered = 0;
        if (result_ == 0 && wholeNumber(version_, offered) &&
            offered <= installedVersion(value("VersionFile", (programFolder() + "version.dat").c_str()))) {
            result_ = 1;
            table_.clear();
            count_ = 0;
        }
        if (table_.empty())
            table_.assign(kPackageNameSize, 0);
        pending_ = true;
    }

    int32_t getResult() override { return result_; }
    int32_t getPackageCount() override { return count_; }
    const char* getPackageTable() override { return table_.empty() ? "" : table_.data(); }
    const char* getNewVersion() override { return version_.c_str(); }
    const char* getUpdateValue() override { return value_.c_str(); }

    void update(uint32_t) override {
        if (!pending_ || --framesLeft_ > 0)
            return;
        pending_ = false;
        if (listener_)
            listener_->onVersionResult();
    }

private:
    IListener* listener_ = nullptr;
    bool pending_ = false;
    int framesLeft_ = 0;
    int32_t result_ = -1;
    int32_t count_ = 0;
    std::vector<char> table_;
    std::string version_;
    std::string value_;
};

}  // namespace

extern "C" {
VERPATCH_API VersionUpdate* createVersionUpdate() { return new StandInUpdate; }
VERPATCH_API void deleteVersionUpdate(VersionUpdate* update) { delete static_cast<StandInUpdate*>(update); }
}
