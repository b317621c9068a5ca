/*
 * Loads room-rights rules from XML and answers whether an actor may use an option. A type 1 rule
 * becomes one bit set of permitted actors, a type 2 rule a map from each actor to the bit set of
 * targets it may act on. hasRight turns role and VIP codes into the same 0 to 19 indexes through
 * roleIndex and tests them against the form the option's type selects. Until a load gives an
 * option type 1 or 2, it is refused to everyone.
 */
#include "store/PermissionManagerEx.h"

#include "platform/Path.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr uint32_t kAllRoles = (1u << CPermissionManagerEx::kRoleCount) - 1;

// Decimal value of an attribute: -1 when absent; conversion stops at the
// first non-digit, so a text without digits counts as 0.
int attrInt(rapidxml::xml_node<>* node, const char* name) {
    rapidxml::xml_attribute<>* a = node->first_attribute(name);
    if (!a)
        return -1;
    // Clamped before the cast so that a huge number cannot wrap into the valid range: 4294967297
    // becomes INT32_MAX, which the range checks refuse, rather than 1.
    return static_cast<int>(std::clamp<long long>(std::strtoll(a->value(), nullptr, 10), INT32_MIN, INT32_MAX));
}

bool hasAttr(rapidxml::xml_node<>* node, const char* name) { return node->first_attribute(name) != nullptr; }

bool inSet(uint32_t bits, int index) {
    // The range test comes before the shift, so the -1 that roleIndex gives for an unknown code is
    // in no set.
    return index >= 0 && index < CPermissionManagerEx::kRoleCount && (bits >> index) & 1u;
}

// The "USER" children of `node` as a set of role indexes. An index above 19
// is an error of the file: it is ignored and reported through `ok`.
uint32_t readRoleSet(rapidxml::xml_node<>* node, bool& ok) {
    uint32_t bits = 0;
    for (auto* u = node->first_node("USER"); u; u = u->next_sibling("USER")) {
        int id = attrInt(u, "userid");
        if (!hasAttr(u, "property") || id < 0)
            continue;
        if (id >= CPermissionManagerEx::kRoleCount) {
            ok = false;
            continue;
        }
        // A later entry for the same userid overrides an earlier one: 3 with property 1 and then 3
        // with property 0 leaves bit 3 clear.
        if (attrInt(u, "property") != 0)
            bits |= 1u << id;
        else
            bits &= ~(1u << id);
    }
    return bits & kAllRoles;
}

std::map<int, uint32_t> emptyActorMap() {
    std::map<int, uint32_t> m;
    for (int i = 0; i < CPermissionManagerEx::kRoleCount; ++i)
        m[i] = 0;
    return m;
}

}  // namespace

CPermissionManagerEx::CPermissionManagerEx() {
    for (int i = 0; i < kOptionCount; ++i) {
        type[i] = 0;
        roleBits[i] = 0;
        actorTargets[i] = emptyActorMap();
    }
}

bool CPermissionManagerEx::load() {
    std::string folder = plat::exePath();
    std::string::size_type slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
    return loadFile(folder + "/rightEx.xml");
}

bool CPermissionManagerEx::loadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<char> text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rapidxml parses in place and needs a writable, zero-terminated buffer; its nodes point into
    // it, so text must outlive doc.
    text.push_back('\0');

    rapidxml::xml_document<> doc;
    try {
        doc.parse<0>(text.data());
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    rapidxml::xml_node<>* root = doc.first_node();
    if (!root)
        return true;

    bool ok = true;
    for (auto* r = root->first_node("rightdetail"); r; r = r->next_sibling("rightdetail")) {
        int t = attrInt(r, "type");
        int option = attrInt(r, "optionid");
        if (t == -1 || option < 0 || option >= kOptionCount)
            continue;
        // The last row for an option decides its type and replaces that form of its rule whole
        // instead of merging.
        type[option] = t;
        if (t == 1) {
            roleBits[option] = readRoleSet(r, ok);
        } else if (t == 2) {
            std::map<int, uint32_t> m = emptyActorMap();
            for (auto* u = r->first_node("USER"); u; u = u->next_sibling("USER")) {
                // An actor needs property 1 exactly, while readRoleSet takes any non-zero value
                // for a target.
                if (!hasAttr(u, "property") || attrInt(u, "property") != 1)
                    continue;
                uint32_t targets = readRoleSet(u, ok);
                int actor = attrInt(u, "userid");
                if (actor < 0)
                    continue;
                if (actor >= kRoleCount) {
                    ok = false;
                    continue;
                }
                m[actor] = targets;
            }
            actorTargets[option] = m;
        }
    }
    if (auto* v = root->first_node("version")) {
        fileVersion = hasAttr(v, "property") ? attrInt(v, "property") : 0;
        fileVersionKnown = true;
    }
    return ok;
}

int CPermissionManagerEx::roleIndex(int code) {
    if (code == 0)
        return 0;
    if (code >= 1 && code <= 799) {
        static const int bands[8] = {9, 10, 11, 12, 13, 17, 18, 19};
        // Integer division picks the band: 1 to 99 gives index 9, 250 gives bands[2], which is 11,
        // and 799 gives 19.
        return bands[code / 100];
    }
    switch (code) {
        case 1000: return 1;
        case 1001: return 8;
        case 1002: return 4;
        case 1003: return 5;
        case 1004: return 6;
        case 1005: return 0;
        case 1006: return 14;
        case 1007: return 7;
        case 1008: return 15;
        default: return -1;
    }
}

bool CPermissionManagerEx::covers(int option, int actor, int target) const {
    auto it = actorTargets[option].find(actor);
    return it != actorTargets[option].end() && inSet(it->second, target);
}

bool CPermissionManagerEx::hasRight(int actorRole, int optionId, int actorVipLevel, int actorVipActive,
                                    int targetRole, int targetVipLevel, int targetVipActive,
                                    int* grantKind) const {
    int dummy = 0;
    int& kind = grantKind ? *grantKind : dummy;
    kind = 0;
    if (optionId < 0 || optionId >= kOptionCount)
        return false;

    const int a = roleIndex(actorRole);
    const int a2 = actorVipActive == 1 ? roleIndex(actorVipLevel) : -1;
    const int t = roleIndex(targetRole);
    // An inactive or unknown VIP grade of the target becomes -1, which drops the second target
    // check below.
    const int t2 = targetVipActive == 1 ? roleIndex(targetVipLevel) : -1;

    auto grant = [&kind](int x) {
        // The kind follows the index, not the argument it came from: role code 1006 has index 14
        // and so reports 2.
        kind = x < 9 ? 1 : 2;
        return true;
    };

    if (type[optionId] == 1) {
        // An unknown role code refuses at once, even when an active VIP grade would be in the set.
        if (a < 0)
            return false;
        kind = 0;
        if (inSet(roleBits[optionId], a))
            return grant(a);
        if (a2 >= 0) {
            kind = 0;
            if (inSet(roleBits[optionId], a2))
                return grant(a2);
        }
        return false;
    }
    if (type[optionId] == 2) {
        if (a < 0 || t < 0)
            return false;
        // One actor index must cover both the target's role and its active VIP grade: for a target
        // of role 1002 and grade 250, bits 4 and 11 must both be set.
        auto test = [&](int x) { return covers(optionId, x, t) && (t2 < 0 || covers(optionId, x, t2)); };
        kind = 0;
        if (test(a))
            return grant(a);
        if (a2 >= 0) {
            kind = 0;
            if (test(a2))
                return grant(a2);
        }
        return false;
    }
    return false;
}
