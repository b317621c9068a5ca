// A command line as the uploader may be started with: the rewrite and the cut
// into the record's fields.
#include "logship/Record.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line(reinterpret_cast<const char*>(data), size);
    const std::string rewritten = logship::rewriteCommandLine(line);
    if (rewritten.size() != line.size())
        abort();
    const logship::Record r = logship::parseRecord(rewritten);
    // The fields the rewrite covers hold no '/'; the song's name (the tag)
    // keeps what it was written with.
    for (const std::string* field : {&r.host, &r.folder, &r.file})
        if (field->find('/') != std::string::npos)
            abort();
    for (const std::string* field : {&r.host, &r.folder, &r.file, &r.tag})
        if (field->find('\n') != std::string::npos || field->find(';') != std::string::npos ||
            field->size() > rewritten.size())
            abort();
    if (logship::fieldPath(r.folder).find('\\') != std::string::npos)
        abort();
    return 0;
}
