// Parameter kinds: a base kind ("MFCC") and qualifiers ("_D", "_A", "_0",
// "_Z", ...). Qualifiers may be written in any order: MFCC_D_A_Z_0 and
// MFCC_D_A_0_Z are one kind.
#pragma once

#include <string>
#include <string_view>

namespace recog {

enum class BaseKind {
    Waveform,
    Lpc,
    LpRefC,
    LpCepstra,
    LpDelCep,
    IRefC,
    Mfcc,
    Fbank,
    MelSpec,
    User,
    Discrete,
    Plp,
    Any
};

enum Qualifier : unsigned {
    kQualEnergy = 1u << 0,      // _E
    kQualNoEnergy = 1u << 1,    // _N
    kQualDelta = 1u << 2,       // _D
    kQualAccel = 1u << 3,       // _A
    kQualThird = 1u << 4,       // _T
    kQualCompressed = 1u << 5,  // _C
    kQualZeroMean = 1u << 6,    // _Z
    kQualCrc = 1u << 7,         // _K
    kQualC0 = 1u << 8,          // _0
    kQualVq = 1u << 9,          // _V
};

struct ParmKind {
    BaseKind base = BaseKind::Any;
    unsigned qualifiers = 0;

    bool operator==(const ParmKind& o) const { return base == o.base && qualifiers == o.qualifiers; }
    bool operator!=(const ParmKind& o) const { return !(*this == o); }
    bool has(unsigned q) const { return (qualifiers & q) != 0; }
};

// Parses a kind name such as "MFCC_D_A_0_Z" (letters in any case). False for
// an unknown base, an unknown or repeated qualifier.
bool parseParmKind(std::string_view text, ParmKind& kind);

// The kind's name with its qualifiers in a fixed order, e.g. "MFCC_D_A_Z_0".
std::string parmKindName(const ParmKind& kind);

}  // namespace recog
