// The grade script's engine: one ECMAScript program (Duktape), its global
// functions in the order they were defined, and calls of one of them with
// two integers. Thread contract: one object is used by one thread at a time
// (the A/V listener's main thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace comboscript {

// What a failed load or call reports: a code in the script host's manner
// (kScriptErrorCode), its meaning, the error's source (its kind, such as
// "SyntaxError") and its description (the engine's message).
struct ScriptError {
    int32_t code = 0;
    std::string meaning;
    std::string source;
    std::string description;
};

// The code of every script error: the host's "exception occurred".
constexpr int32_t kScriptErrorCode = static_cast<int32_t>(0x80020009u);

class Script {
public:
    // Compiles and runs `utf8Text` once (its global functions are then
    // defined). Null with `error` filled when it does not compile or throws.
    static std::unique_ptr<Script> load(const std::string& utf8Text, ScriptError& error);
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    // The names of the global functions, in the order they were defined.
    const std::vector<std::string>& procedures() const { return m_procedures; }

    // Calls the global function `name` with (a, b); its result as a 32-bit
    // integer (ECMAScript ToInt32). False with `error` filled when the
    // function is missing or throws.
    bool run(const char* name, int32_t a, int32_t b, int32_t& result, ScriptError& error);

private:
    struct Heap;
    explicit Script(std::unique_ptr<Heap> heap);
    std::unique_ptr<Heap> m_heap;
    std::vector<std::string> m_procedures;
};

}  // namespace comboscript
