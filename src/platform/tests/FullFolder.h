// A folder that takes no more bytes, for the tests of writes that fail: a
// small tmpfs mounted there and filled up, where the test may mount one (as
// root), else a folder without write rights (which stops everyone but root).
// ready() is false when neither can be had here; the test then skips.
// `before` puts what the test needs there first (within `bytes`).
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plattest {

class FullFolder {
public:
    explicit FullFolder(const std::function<void(const std::string& folder)>& before = nullptr,
                        size_t bytes = 16 * 1024) {
        char name[] = "/tmp/fullfolderXXXXXX";
        if (!::mkdtemp(name))
            return;
        path_ = name;
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("tmpfs", name, "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0) {
            mounted_ = true;
            if (before)
                before(path_);
            fill();
            how_ = "a full tmpfs";
            ready_ = true;
        } else if (::geteuid() != 0 && (!before || (before(path_), true)) && ::chmod(name, 0555) == 0) {
            how_ = "a read-only folder";
            ready_ = true;
        }
    }
    ~FullFolder() {
        if (path_.empty())
            return;
        if (mounted_)
            ::umount2(path_.c_str(), MNT_DETACH);
        else
            ::chmod(path_.c_str(), 0755);
        const std::string remove = "rm -rf '" + path_ + "'";
        if (std::system(remove.c_str()) != 0) {
        }
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;

    bool ready() const { return ready_; }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    const char* how() const { return how_; }

private:
    // Takes every byte the file system has left.
    void fill() {
        const int fd = ::open((path_ + "/.filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        char block[4096] = {};
        while (::write(fd, block, sizeof block) > 0) {
        }
        while (::write(fd, block, 1) > 0) {
        }
        ::close(fd);
    }

    std::string path_;
    bool mounted_ = false;
    bool ready_ = false;
    const char* how_ = "nothing";
};

}  // namespace plattest
