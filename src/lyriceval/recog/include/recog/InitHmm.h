// One acoustic model set with its dictionary and replace table: forced
// alignment of a sentence's audio against its lattice, and re-scoring of
// every aligned phone against the phones it is easily confused with.
//
// Calling order per sentence: LoadLattice, LoadFeatureForStream, ForceAlign,
// RecAfterFA, then Reset (also after a failure or an htk_error).
//
// Thread contract: one object per recogniser thread (see HtkCommon.h); use it
// only on the thread that called HtkCommon::InitHtklib.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace recog {
struct HmmState;
}

// The longest phone and word names an aligned unit keeps, and the most
// re-scored results it holds.
constexpr int kUnitNameChars = 30;
constexpr int kResultNameChars = 32;
constexpr int kMaxUnitResults = 100;

// One force-aligned phone. Frames are 10 ms from the start of the
// sentence's audio.
struct AlignedUnit {
    struct Result {
        float score;
        char name[kResultNameChars];  // zero-terminated
    };
    int32_t start;
    int32_t end;
    char phone[kUnitNameChars];  // zero-terminated
    char word[kUnitNameChars];   // zero-terminated; set only where a word starts
    float score;                 // alignment score of the phone
    Result results[kMaxUnitResults];
    int32_t resultCount;
};
static_assert(sizeof(AlignedUnit::Result) == 36, "result record");
static_assert(offsetof(AlignedUnit, phone) == 8, "unit layout");
static_assert(offsetof(AlignedUnit, word) == 38, "unit layout");
static_assert(offsetof(AlignedUnit, score) == 68, "unit layout");
static_assert(offsetof(AlignedUnit, results) == 72, "unit layout");
static_assert(offsetof(AlignedUnit, resultCount) == 3672, "unit layout");
static_assert(sizeof(AlignedUnit) == 3676, "unit layout");

// Where a sentence's audio is: raw 16-bit little-endian mono PCM, no header.
// Filled by the engine; the audio stays the engine's and must outlive the
// call of InitHmm::LoadFeatureForStream.
struct StreamDesc {
    char name[60];     // zero-terminated stream name
    const void* data;  // the audio; a 32-bit field in the engine's record, widened to pointer size
    int32_t reserved;  // 0
    int32_t length;    // bytes of audio
    int32_t is16k;     // 1 for 16 kHz audio, 0 for 8 kHz
};

// A file the recogniser reads: a path, or the file's text already in memory
// (for example a deciphered model that must not touch the disk).
struct RecogInput {
    const char* path = nullptr;  // read from here when set
    std::string_view text;       // else this text
    const char* name = "";       // for messages about an in-memory text

    static RecogInput file(const char* path) {
        RecogInput in;
        in.path = path;
        in.name = path;
        return in;
    }
    static RecogInput memory(std::string_view text, const char* name) {
        RecogInput in;
        in.text = text;
        in.name = name;
        return in;
    }
    bool empty() const { return (path == nullptr || *path == 0) && text.empty(); }
};

class InitHmm {
public:
    InitHmm();
    ~InitHmm();
    InitHmm(const InitHmm&) = delete;
    InitHmm& operator=(const InitHmm&) = delete;

    // Loads the model set (`modelFile`, the models named by `hmmListFile`),
    // makes every name of the HMM list a word pronounced by that model,
    // reads the dictionary and the replace file (each may be empty or null)
    // and selects the parameter channel `channel`. False, with a printed
    // message, when a file cannot be read; malformed contents raise
    // HtkCommon::htk_error.
    bool Initialise(const char* modelFile, const char* hmmListFile, const char* dictFile, const char* replaceFile,
                    const char* channel);
    bool Initialise(const RecogInput& model, const RecogInput& hmmList, const RecogInput& dict,
                    const RecogInput& replace, const char* channel);

    // True when the set holds models named "Male" and "Female".
    bool LoadGender();

    // Reads a lattice text and expands it into a recognition network over
    // the model set and the dictionary. False when no lattice is read.
    bool LoadLattice(const char* latticeText);

    // Computes the features of the sentence's audio. False when the stream
    // descriptor holds no audio.
    bool LoadFeatureForStream(const StreamDesc* stream);

    // Forced alignment of the features through the network: one unit per
    // phone, in order. False for missing features, features of another kind
    // than the model set's, or when no path reaches the network's end
    // ("No Token survived").
    bool ForceAlign(std::vector<AlignedUnit>& units);

    // True when the last ForceAlign failed because no path reached the
    // network's end (the audio does not fit the sentence), not for want of
    // features or a network, or for features of the wrong kind.
    bool NoTokenSurvived() const { return m_noToken; }

    // Re-scores every unit against its replace set: up to kMaxUnitResults
    // results per unit, best first. Always true.
    bool RecAfterFA(std::vector<AlignedUnit>& units);

    // Alternatives of a phone label from the replace table, '|'-separated;
    // null when it has none. Valid until the next look-up.
    const char* GetReplaceSet(const char* label);

    // Drops the sentence's features, lattice and network: the per-sentence
    // work areas are emptied in one step each. True.
    bool Reset();

    // Frees the recognition set-up. True.
    bool Release();

private:
    std::unique_ptr<recog::HmmState> m_state;
    bool m_noToken = false;
};
