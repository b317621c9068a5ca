// Helpers of the recogniser tests: temporary folders and files, and
// capturing what the recogniser prints.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Errors.h"

namespace recogtest {

struct TempDir {
    std::string path;
    TempDir() {
        char tmpl[] = "/tmp/recog_test_XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string write(const std::string& name, const std::string& text) const {
        std::string p = path + "/" + name;
        std::FILE* f = std::fopen(p.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        return p;
    }
};

// Collects the recogniser's printed output of this thread while it lives.
class Captured {
public:
    Captured() : out_(open_memstream(&buf_, &size_)), err_(open_memstream(&errBuf_, &errSize_)) {
        recog::setMessageOutput(out_, err_);
    }
    ~Captured() {
        recog::setMessageOutput(stdout, stderr);
        std::fclose(out_);
        std::fclose(err_);
        std::free(buf_);
        std::free(errBuf_);
    }
    std::string out() {
        std::fflush(out_);
        return std::string(buf_, size_);
    }
    std::string err() {
        std::fflush(err_);
        return std::string(errBuf_, errSize_);
    }

private:
    char* buf_ = nullptr;
    size_t size_ = 0;
    char* errBuf_ = nullptr;
    size_t errSize_ = 0;
    std::FILE* out_;
    std::FILE* err_;
};

}  // namespace recogtest
