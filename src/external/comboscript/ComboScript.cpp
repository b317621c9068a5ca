/*
 * Compiles a script text on a Duktape heap of its own, runs it once, then calls its global
 * functions by name. load passes the heap to the Script only after the program has run without an
 * error, and lists the functions from the global object. run pops what it pushed on each return,
 * so the one context serves call after call.
 */
#include "comboscript/ComboScript.h"

#include <duktape.h>

namespace comboscript {

namespace {

constexpr char kMeaning[] = "Exception occurred.";

// The error on top of the stack (left there) as the host reports it.
void describe(duk_context* ctx, ScriptError& error) {
    error.code = kScriptErrorCode;
    error.meaning = kMeaning;
    error.source.clear();
    // A script may throw any value: `throw "x"` has no name, so the source stays empty and the
    // description is "x".
    if (duk_is_error(ctx, -1)) {
        duk_get_prop_string(ctx, -1, "name");
        error.source = duk_safe_to_string(ctx, -1);
        duk_pop(ctx);
        duk_get_prop_string(ctx, -1, "message");
        error.description = duk_safe_to_string(ctx, -1);
        duk_pop(ctx);
    } else {
        error.description = duk_safe_to_string(ctx, -1);
    }
}

}  // namespace

struct Script::Heap {
    duk_context* ctx = nullptr;
    ~Heap() {
        if (ctx)
            duk_destroy_heap(ctx);
    }
};

Script::Script(std::unique_ptr<Heap> heap) : m_heap(std::move(heap)) {}
Script::~Script() = default;

std::unique_ptr<Script> Script::load(const std::string& utf8Text, ScriptError& error) {
    auto heap = std::make_unique<Heap>();
    heap->ctx = duk_create_heap_default();
    if (!heap->ctx) {
        error = ScriptError{kScriptErrorCode, kMeaning, "", "no script heap"};
        return nullptr;
    }
    duk_context* ctx = heap->ctx;
    // Either failure leaves its error on top of the stack, so one describe serves both; the early
    // return frees the heap.
    if (duk_pcompile_lstring(ctx, 0, utf8Text.data(), utf8Text.size()) != 0 || duk_pcall(ctx, 0) != 0) {
        describe(ctx, error);
        return nullptr;
    }
    duk_pop(ctx);
    std::unique_ptr<Script> script(new Script(std::move(heap)));
    // Declarations and assignments add the global object's enumerable own
    // properties in their order; the built-ins are not enumerable.
    duk_push_global_object(ctx);
    duk_enum(ctx, -1, DUK_ENUM_OWN_PROPERTIES_ONLY);
    // Each step pushes key (-2) and value (-1), hence the pop of two per round.
    while (duk_next(ctx, -1, 1)) {
        if (duk_is_function(ctx, -1))
            script->m_procedures.emplace_back(duk_get_string(ctx, -2));
        duk_pop_2(ctx);
    }
    duk_pop_2(ctx);
    return script;
}

bool Script::run(const char* name, int32_t a, int32_t b, int32_t& result, ScriptError& error) {
    duk_context* ctx = m_heap->ctx;
    // A missing name still pushes undefined, so one pop fits both cases.
    if (!duk_get_global_string(ctx, name) || !duk_is_function(ctx, -1)) {
        duk_pop(ctx);
        error = ScriptError{kScriptErrorCode, kMeaning, "TypeError", std::string(name) + " is not a function"};
        return false;
    }
    duk_push_int(ctx, a);
    duk_push_int(ctx, b);
    if (duk_pcall(ctx, 2) != 0) {
        describe(ctx, error);
        duk_pop(ctx);
        return false;
    }
    // ToInt32 wraps: 4294967295 becomes -1, and undefined becomes 0.
    result = static_cast<int32_t>(duk_to_int32(ctx, -1));
    duk_pop(ctx);
    return true;
}

}  // namespace comboscript
