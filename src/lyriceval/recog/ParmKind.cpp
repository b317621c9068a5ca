/*
 * Translates between parameter kind names such as MFCC_D_A_0 and a base kind with a set of
 * qualifier bits. Both directions use the same two tables, so a new kind or qualifier needs a
 * single entry there. Reading accepts the qualifiers in whatever order they come, while writing
 * follows the table.
 */
#include "ParmKind.h"

#include <cctype>

namespace recog {
namespace {

struct BaseName {
    const char* name;
    BaseKind kind;
};
constexpr BaseName kBaseNames[] = {
    {"WAVEFORM", BaseKind::Waveform}, {"LPC", BaseKind::Lpc},
    {"LPREFC", BaseKind::LpRefC},     {"LPCEPSTRA", BaseKind::LpCepstra},
    {"LPDELCEP", BaseKind::LpDelCep}, {"IREFC", BaseKind::IRefC},
    {"MFCC", BaseKind::Mfcc},         {"FBANK", BaseKind::Fbank},
    {"MELSPEC", BaseKind::MelSpec},   {"USER", BaseKind::User},
    {"DISCRETE", BaseKind::Discrete}, {"PLP", BaseKind::Plp},
    {"ANON", BaseKind::Any},
};

struct QualName {
    char letter;
    unsigned bit;
};
// The order in which names are written.
constexpr QualName kQualNames[] = {
    {'E', kQualEnergy},     {'N', kQualNoEnergy}, {'D', kQualDelta}, {'A', kQualAccel}, {'T', kQualThird},
    {'C', kQualCompressed}, {'Z', kQualZeroMean}, {'K', kQualCrc},   {'0', kQualC0},    {'V', kQualVq},
};

}  // namespace

// Letter case is ignored. On false, kind may already have been changed, because the base is stored
// before the qualifiers are checked.
bool parseParmKind(std::string_view text, ParmKind& kind) {
    size_t us = text.find('_');
    std::string base(text.substr(0, us));
    for (char& c : base)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    bool found = false;
    for (const BaseName& b : kBaseNames)
        if (base == b.name) {
            kind.base = b.kind;
            found = true;
        }
    if (!found)
        return false;
    kind.qualifiers = 0;
    while (us != std::string_view::npos) {
        // At this point us is at an underscore, and exactly one letter must follow before the next
        // underscore or the end. In MFCC_D_A it moves from 4 to 6 and then stops; "MFCC_" and
        // "MFCC_DA" are refused.
        if (us + 2 > text.size() || (us + 2 < text.size() && text[us + 2] != '_'))
            return false;
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[us + 1])));
        unsigned bit = 0;
        for (const QualName& q : kQualNames)
            if (q.letter == letter)
                bit = q.bit;
        // An unknown letter leaves bit at zero, and a repeated one, as in MFCC_D_D, finds its bit
        // already set.
        if (bit == 0 || (kind.qualifiers & bit))
            return false;
        kind.qualifiers |= bit;
        us = us + 2 < text.size() ? us + 2 : std::string_view::npos;
    }
    return true;
}

// Both MFCC_D_A_0_Z and MFCC_D_A_Z_0 come back as MFCC_D_A_Z_0. A base missing from the table is
// written as ANON.
std::string parmKindName(const ParmKind& kind) {
    std::string name = "ANON";
    for (const BaseName& b : kBaseNames)
        if (b.kind == kind.base) {
            name = b.name;
            break;
        }
    for (const QualName& q : kQualNames)
        if (kind.qualifiers & q.bit) {
            name += '_';
            name += q.letter;
        }
    return name;
}

}  // namespace recog
