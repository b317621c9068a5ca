/*
 * Aligns a sentence's audio with a lattice and then scores alternative phones on the aligned
 * stretches. Initialise() loads the models, dictionary and replacement table once; for each
 * sentence LoadLattice() builds the network and LoadFeatureForStream() the features, in either
 * order, before ForceAlign(). A completed search uses up the network but leaves the features,
 * which RecAfterFA() needs for its scores. Sentence data sits in arenas that Reset() empties, so
 * it has to be loaded again afterwards.
 */
#include "recog/InitHmm.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Arena.h"
#include "Dictionary.h"
#include "Errors.h"
#include "Features.h"
#include "HmmSet.h"
#include "Lattice.h"
#include "Network.h"
#include "Replace.h"
#include "Units.h"
#include "TextFile.h"
#include "ThreadState.h"
#include "Viterbi.h"

namespace recog {

// The per-sentence work areas: X(id, name, first block, largest block).
#define RECOG_SENTENCE_HEAPS(X) \
    X(Input, "Input Buffer heap", 50000, 50000) \
    X(Lattice, "Lattice heap", 4000, 4000) \
    X(Net, "Net heap", 8000, 80000) \
    X(BoundRec, "Bound rec heap", 8000, 80000)

// One list macro yields both these enumerators and the arenas made in createHeaps(), so the two
// cannot get out of step, and Count is the size of the heaps array.
enum class SentenceHeap {
#define RECOG_HEAP_ID(id, name, first, largest) id,
    RECOG_SENTENCE_HEAPS(RECOG_HEAP_ID)
#undef RECOG_HEAP_ID
        Count
};

// Recognition settings, fixed at construction.
struct RecSettings {
    NetworkScales scales;  // language-model scale 1, insertion penalty 0, pronunciation scale 1
    int maxActiveModels = 0;
    float mainBeam = 1.0e10f;
    float wordEndBeam = 1.0e10f;
    float nBestBeam = 0.0f;
    float tiedMixtureBeam = 10.0f;
};

// A sentence's features: every frame computed at once, readable from any
// frame again.
struct ParmBuffer {
    const float* frames = nullptr;
    size_t count = 0;
    int width = 0;
    ParmKind kind;
    double framePeriod = 100000.0;  // 100 ns units
};

struct HmmState {
    RecSettings settings;
    HmmSet set;
    Vocab vocab;
    ReplaceTable replace;
    std::string channel;
    bool contextDependent = false;
    bool initialised = false;
    std::unique_ptr<Arena> heaps[int(SentenceHeap::Count)];
    // This pointer and net are borrowed from the heaps, and null means that the sentence has no
    // features or no network yet.
    ParmBuffer* buffer = nullptr;
    Network* net = nullptr;

    Arena& heap(SentenceHeap h) { return *heaps[int(h)]; }

    void createHeaps() {
#define RECOG_HEAP_MAKE(id, name, first, largest) \
    heaps[int(SentenceHeap::id)] = std::make_unique<Arena>(name, first, largest);
        RECOG_SENTENCE_HEAPS(RECOG_HEAP_MAKE)
#undef RECOG_HEAP_MAKE
    }

    // The pointers are cleared along with the arenas they point into. The heaps do not exist until
    // Initialise() succeeds, hence the test.
    void resetSentence() {
        buffer = nullptr;
        net = nullptr;
        for (auto& h : heaps)
            if (h)
                h->reset();
    }
};

namespace {

constexpr double kUnitFrame = 100000.0;

void copyName(char* field, size_t size, const char* name) {
    std::strncpy(field, name, size - 1);
    field[size - 1] = 0;
}

}  // namespace

// Rounds a time to the nearest 10 ms frame, with halves going up: 250000 units is 2.5 frames and
// gives 3.
int32_t unitFrame(double time100ns) { return static_cast<int32_t>(std::floor(time100ns / kUnitFrame + 0.5)); }

void sortResults(AlignedUnit& unit) {
    for (int i = 0; i < unit.resultCount; ++i)
        for (int j = i + 1; j < unit.resultCount; ++j)
            if (unit.results[j].score > unit.results[i].score)
                std::swap(unit.results[i], unit.results[j]);
}

}  // namespace recog

using namespace recog;

// m_state is set here and afterwards only replaced by a new object, so the methods use it without
// a null check.
InitHmm::InitHmm() : m_state(std::make_unique<HmmState>()) {}
// Defined here, where HmmState is complete, since unique_ptr needs the full type to delete it.
InitHmm::~InitHmm() = default;

// A null or empty path becomes an empty input. That makes the model and the list fail, while the
// dictionary and the replacement table are optional and are skipped.
bool InitHmm::Initialise(const char* modelFile, const char* hmmListFile, const char* dictFile,
                         const char* replaceFile, const char* channel) {
    auto in = [](const char* path) { return path && *path ? RecogInput::file(path) : RecogInput(); };
    return Initialise(in(modelFile), in(hmmListFile), in(dictFile), in(replaceFile), channel);
}

bool InitHmm::Initialise(const RecogInput& model, const RecogInput& hmmList, const RecogInput& dict,
                         const RecogInput& replace, const char* channel) {
    // The old state goes first, so a failure leaves the object uninitialised and without its
    // former models.
    m_state = std::make_unique<HmmState>();
    HmmState& s = *m_state;
    ToolkitThread& tk = toolkitThread();
    s.channel = channel ? channel : "";
    channelSettings(s.channel);
    tk.littleEndianAudio = true;
    tk.modelAlignment = 1;

    // The list text is used twice, for the model names and for the vocabulary, so it has storage
    // of its own; the plain storage string is reused for the dictionary and then the replacement
    // table.
    std::string listStorage, modelStorage, storage;
    std::string_view listText, modelText, text;
    if (hmmList.empty() || !inputText(hmmList, listStorage, listText)) {
        print("InitHmm::MakeHMMSet Failed\n");
        return false;
    }
    if (model.empty() || !inputText(model, modelStorage, modelText)) {
        print("InitHmm::LoadHMMSet Failed\n");
        return false;
    }
    s.set.readDefinitions(modelText, model.name);
    s.set.bindList(listText, hmmList.name);
    if (s.set.vecSize == 0 || s.set.models.empty()) {
        print("InitHmm::LoadHMMSet Failed\n");
        return false;
    }
    s.set.prepare();
    // A minus or plus marks a name with left or right context, such as "a-b+c". One such name is
    // enough for expandNetwork() to be told that the models depend on context.
    for (const auto& name : s.set.logical)
        if (name.first.find_first_of("-+") != std::string::npos)
            s.contextDependent = true;
    if (tk.trace & 1) {
        print("Read %zu physical / %zu logical HMMs\n", s.set.models.size(), s.set.logical.size());
        if (messageOut())
            std::fflush(messageOut());
    }

    if (tk.tokens > 1)
        s.settings.nBestBeam = s.settings.mainBeam;

    s.vocab.addModelWords(listText, hmmList.name);
    if (!dict.empty()) {
        if (!inputText(dict, storage, text)) {
            print("HmmInitialise:: ReadDict failed\n");
            return false;
        }
        s.vocab.readDict(text, dict.name);
    }
    if (tk.trace & 8)
        print("Memory State After Initialisation\n%zu models, %zu words\n", s.set.models.size(), s.vocab.size());

    if (!replace.empty()) {
        if (!inputText(replace, storage, text)) {
            print("Can't open replace file \n");
            return false;
        }
        s.replace.read(text);
    }
    s.initialised = true;
    s.createHeaps();
    return true;
}

// Loads nothing: it tells whether both names are among the logical names.
bool InitHmm::LoadGender() {
    const HmmSet& set = m_state->set;
    return set.find("Male") >= 0 && set.find("Female") >= 0;
}

bool InitHmm::LoadLattice(const char* latticeText) {
    HmmState& s = *m_state;
    if (!s.initialised || !latticeText || !*latticeText)
        return false;
    Lattice lat = readLattice(latticeText, s.vocab, s.heap(SentenceHeap::Lattice));
    Arena& net = s.heap(SentenceHeap::Net);
    Network* network = net.make<Network>(1);
    *network = expandNetwork(lat, s.vocab, s.set, s.settings.scales, s.contextDependent, net);
    s.net = network;
    return true;
}

bool InitHmm::LoadFeatureForStream(const StreamDesc* stream) {
    HmmState& s = *m_state;
    if (!s.initialised || !stream || !stream->data || stream->length <= 0)
        return false;
    // Looked up for the calling thread, and checked here because the settings may have changed
    // since Initialise().
    const FrontEndSettings& settings = channelSettings(s.channel);
    if (!settings.check().empty())
        return false;
    Arena& input = s.heap(SentenceHeap::Input);
    // Raw 16-bit PCM: the whole stream is audio.
    const size_t samples = size_t(stream->length) / 2;
    const unsigned char* bytes = static_cast<const unsigned char*>(stream->data);
    float* audio = input.make<float>(samples + 1);
    const bool little = toolkitThread().littleEndianAudio;
    for (size_t i = 0; i < samples; ++i) {
        // Joins two bytes in the chosen order and reads them as signed: 0x34 0x12 in little-endian
        // order gives 4660, and 0xFF 0xFF gives -1.
        unsigned lo = bytes[2 * i], hi = bytes[2 * i + 1];
        uint16_t v = little ? uint16_t(lo | (hi << 8)) : uint16_t(hi | (lo << 8));
        audio[i] = static_cast<float>(static_cast<int16_t>(v));
    }
    FrontEnd frontEnd(settings);
    size_t frames = frontEnd.frameCount(samples);
    float* out = input.make<float>(frames * size_t(frontEnd.width()) + 1);
    frontEnd.compute(audio, samples, out);
    ParmBuffer* buffer = input.make<ParmBuffer>(1);
    buffer->frames = out;
    buffer->count = frames;
    buffer->width = frontEnd.width();
    buffer->kind = settings.targetKind;
    buffer->framePeriod = settings.targetRate;
    s.buffer = buffer;
    return true;
}

// m_noToken separates a search that ended without a result from the other failures, which leave it
// false. The units are cleared first, so a failure returns none from an earlier sentence.
bool InitHmm::ForceAlign(std::vector<AlignedUnit>& units) {
    HmmState& s = *m_state;
    units.clear();
    m_noToken = false;
    if (!s.initialised || !s.buffer || !s.net)
        return false;
    const ParmBuffer& buf = *s.buffer;
    if (buf.kind != s.set.kind) {
        print(" Incompatible sample kind %s vs %s", parmKindName(buf.kind).c_str(),
              parmKindName(s.set.kind).c_str());
        return false;
    }
    // The frames are stepped through by the buffer's width but scored against vectors of the set's
    // width, so a mismatch has to stop here.
    if (buf.width != s.set.vecSize) {
        print(" Incompatible vector size %d vs %d", buf.width, s.set.vecSize);
        return false;
    }
    Beams beams;
    beams.main = s.settings.mainBeam;
    Aligner aligner(*s.net, s.set, beams, s.heap(SentenceHeap::Net), s.heap(SentenceHeap::Lattice));
    for (size_t t = 0; t < buf.count; ++t)
        aligner.step(buf.frames + t * size_t(buf.width));
    const TraceRecord* phones = nullptr;
    size_t count = 0;
    if (!aligner.best(&phones, count)) {
        print("No Token survived\n");
        m_noToken = true;
        s.net = nullptr;
        return false;
    }
    units.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const TraceRecord& r = phones[i];
        const NetNode& node = s.net->nodes[r.node];
        AlignedUnit u;
        std::memset(&u, 0, sizeof u);
        // Trace times count feature frames; they are scaled to 100 ns units and then to 10 ms
        // frames. With a period of 160000, frame 3 is at 480000 units and becomes 5.
        u.start = unitFrame(double(r.start) * buf.framePeriod);
        u.end = unitFrame(double(r.end) * buf.framePeriod);
        copyName(u.phone, sizeof u.phone, node.name);
        if (node.word >= 0)
            copyName(u.word, sizeof u.word, s.vocab.word(node.word).name.c_str());
        u.score = r.score;
        units.push_back(u);
    }
    // The network has served its sentence.
    s.net = nullptr;
    return true;
}

// Scores the models that the replacement table lists for a unit's phone, all over the same frames
// so that their scores can be compared. Units without an entry, or without features, keep a result
// count of 0, and the method still returns true.
bool InitHmm::RecAfterFA(std::vector<AlignedUnit>& units) {
    HmmState& s = *m_state;
    constexpr size_t kMaxAlternativesChars = 1023;
    for (size_t idx = 0; idx < units.size(); ++idx) {
        AlignedUnit& unit = units[idx];
        unit.resultCount = 0;
        char label[kUnitNameChars + 1];
        copyName(label, sizeof label, unit.phone);
        const char* found = s.replace.lookup(label);
        if (!found || !s.buffer)
            continue;
        const size_t length = std::min(std::strlen(found), kMaxAlternativesChars);
        std::string_view alternatives(arenaString(s.heap(SentenceHeap::BoundRec), found, length), length);
        const ParmBuffer& buf = *s.buffer;
        // The range is clipped to the buffered features: start -2 and end 120 with 100 frames give
        // 0 up to but not including 100.
        size_t first = unit.start < 0 ? 0 : size_t(unit.start);
        size_t last = unit.end < 0 ? 0 : std::min(size_t(unit.end), buf.count);
        if (first >= last)
            continue;  // a unit without frames scores nothing
        size_t pos = 0;
        for (;;) {
            // Takes the names between bars in turn: "aa|ae" gives "aa" and then "ae", where a
            // length of npos means the rest of the text.
            size_t bar = alternatives.find('|', pos);
            std::string_view alt = alternatives.substr(pos, bar == std::string_view::npos ? bar : bar - pos);
            if (unit.resultCount >= kMaxUnitResults)
                break;
            int model = s.set.find(alt);
            // An unknown model ends the list for this unit; results scored before it are kept and
            // sorted.
            if (model < 0) {
                print("%d Rec error\n", int(idx));
                break;
            }
            AlignedUnit::Result& r = unit.results[unit.resultCount++];
            r.score = scorePhone(s.set, model, buf.frames + first * size_t(buf.width), last - first, buf.width);
            size_t n = std::min(alt.size(), sizeof r.name - 1);
            std::memcpy(r.name, alt.data(), n);
            r.name[n] = 0;
            if (bar == std::string_view::npos)
                break;
            pos = bar + 1;
        }
        sortResults(unit);
    }
    return true;
}

const char* InitHmm::GetReplaceSet(const char* label) { return m_state->replace.lookup(label); }

// Keeps the models, vocabulary and replacement table. Without this call between sentences the
// arenas go on filling, as loading only adds to them.
bool InitHmm::Reset() {
    m_state->resetSentence();
    return true;
}

// The fresh state is uninitialised, so loading and alignment return false until Initialise()
// succeeds again.
bool InitHmm::Release() {
    m_state = std::make_unique<HmmState>();
    return true;
}
