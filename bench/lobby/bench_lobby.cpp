// Cost of one room chat message on its way to the host's overlay: the
// markup parsed, the root's children walked, each text and image made into
// an escaped entry until the overlay is full, and the 1,248-byte record
// filled. Reference in the same binary: TinyXML parsing the same markup as
// bytes, which the overlay needs first.
#include "common/HostExchange.h"
#include "lobby/RoomData.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <string>

namespace {

// A message of about `bytes` bytes: coloured texts and faces in turn.
std::string message(size_t bytes) {
    std::string m = "<msg version=\"2.0.2\" type=\"0\">";
    int i = 0;
    while (m.size() + 120 < bytes) {
        if (i % 3 == 0)
            m += "<font colour=\"ff" + std::to_string(100000 + i % 900000) + "\"/>";
        else if (i % 3 == 1)
            m += "<txt type=\"txt\" fontid=\"1\" colour=\"ff000000\" fontsize=\"\">hello &amp; welcome</txt>";
        else
            m += "<img type=\"img\" set=\"faces\" image=\"smile\" src=\"\" />";
        ++i;
    }
    return m + "</msg>\n";
}

void overlayRecord(benchmark::State& state) {
    const std::string markup = message(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        const std::string overlay = roomdata::roomChatOverlay(markup);
        HostRoomChat record = makeHostRoomChat(overlay, 7);
        benchmark::DoNotOptimize(record);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(markup.size()));
}

void tinyXmlParse(benchmark::State& state) {
    const std::string markup = message(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        TiXmlDocument doc;
        doc.Parse(markup.c_str(), nullptr, TIXML_ENCODING_LEGACY);
        benchmark::DoNotOptimize(doc.RootElement());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(markup.size()));
}

}  // namespace

BENCHMARK(overlayRecord)->Arg(200)->Arg(65536);
BENCHMARK(tinyXmlParse)->Arg(200)->Arg(65536);

BENCHMARK_MAIN();
