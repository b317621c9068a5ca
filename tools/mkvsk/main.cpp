// mkvsk: makes a test song.
//
//   mkvsk [--wav FILE | --tone HZ]... [--lang TAG]... [--seconds S]
//         [--form a|b|asf] [--label TEXT] [--version TEXT]
//         [--grow BYTES --interval MS] OUT
//
// Each --wav or --tone adds a stream (one to three); the n-th --lang is the
// n-th stream's language. --grow writes the file in pieces of BYTES, one
// every MS milliseconds, as a download would.
#include "VskWriter.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: mkvsk [--wav FILE | --tone HZ]... [--lang TAG]... [--seconds S] [--form a|b|asf]\n"
                 "             [--label TEXT] [--version TEXT] [--grow BYTES --interval MS] OUT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    mkvsk::SongSpec spec;
    std::string out;
    size_t languages = 0;
    long growBytes = 0;
    long intervalMs = 100;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--wav" && (v = value())) {
            mkvsk::StreamSource s;
            s.wavPath = v;
            spec.streams.push_back(s);
        } else if (a == "--tone" && (v = value())) {
            mkvsk::StreamSource s;
            s.toneHz = std::atof(v);
            spec.streams.push_back(s);
        } else if (a == "--lang" && (v = value())) {
            if (languages >= spec.streams.size())
                return usage();
            spec.streams[languages++].language = v;
        } else if (a == "--seconds" && (v = value())) {
            spec.seconds = std::atof(v);
        } else if (a == "--form" && (v = value())) {
            std::string f = v;
            spec.form = f == "a" ? mkvsk::Form::A : f == "asf" ? mkvsk::Form::Asf : mkvsk::Form::B;
        } else if (a == "--label" && (v = value())) {
            spec.label = std::u16string(v, v + std::strlen(v));
        } else if (a == "--version" && (v = value())) {
            spec.version = std::u16string(v, v + std::strlen(v));
        } else if (a == "--grow" && (v = value())) {
            growBytes = std::atol(v);
        } else if (a == "--interval" && (v = value())) {
            intervalMs = std::atol(v);
        } else if (!a.empty() && a[0] != '-' && out.empty()) {
            out = a;
        } else {
            return usage();
        }
    }
    if (out.empty())
        return usage();
    if (spec.streams.empty())
        spec.streams.push_back(mkvsk::StreamSource());
    std::string error;
    std::vector<uint8_t> asf = mkvsk::makeAsf(spec, &error);
    if (asf.empty()) {
        std::fprintf(stderr, "mkvsk: %s\n", error.c_str());
        return 1;
    }
    std::vector<uint8_t> file = mkvsk::wrap(asf, spec);
    if (growBytes <= 0)
        return mkvsk::writeFile(out, file, &error) ? 0 : (std::fprintf(stderr, "mkvsk: %s\n", error.c_str()), 1);
    std::FILE* f = std::fopen(out.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "mkvsk: %s: cannot be written\n", out.c_str());
        return 1;
    }
    for (size_t at = 0; at < file.size(); at += static_cast<size_t>(growBytes)) {
        size_t n = std::min(file.size() - at, static_cast<size_t>(growBytes));
        if (std::fwrite(file.data() + at, 1, n, f) != n || std::fflush(f) != 0) {
            std::fclose(f);
            return 1;
        }
        if (at + n < file.size())
            std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
