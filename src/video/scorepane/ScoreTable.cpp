#include "ScoreTable.h"

#include "platform/CodePage.h"

#include <tinyxml.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <vector>

namespace scorepane {

namespace {

constexpr char kScoreVersion[] = "4.3.1.0";
constexpr size_t kParsePadding = 64;  // zero bytes after the text: the parser may look a little past its end

bool isScoreInfo(const TiXmlElement* e) { return std::strcmp(e->Value(), "ScoreInfo") == 0; }

// Every element from `root` on in document order, told whether a ScoreInfo
// element encloses it. Iterative: the depth of a document costs no stack.
template <class Visit>
void walk(const TiXmlElement* root, Visit&& visit) {
    std::vector<bool> enclosed;  // per open level: inside a ScoreInfo
    const TiXmlElement* e = root;
    while (e) {
        const bool inside = !enclosed.empty() && enclosed.back();
        visit(e, inside);
        if (const TiXmlElement* child = e->FirstChildElement()) {
            enclosed.push_back(inside || isScoreInfo(e));
            e = child;
            continue;
        }
        while (e && !e->NextSiblingElement()) {
            if (enclosed.empty())
                return;  // back at the root
            enclosed.pop_back();
            e = e->Parent()->ToElement();
        }
        if (e)
            e = e->NextSiblingElement();
    }
}

std::u16string attributeText(const TiXmlElement* e, const char* name, plat::CodePage cp) {
    std::u16string out;
    if (const char* v = e->Attribute(name))
        plat::toUtf16(v, std::strlen(v), cp, out);
    return out;
}

// A decimal number as the system reads one: blanks, a sign, digits up to the
// first other character; 0 when there are none; clamped to 32 bits.
int32_t decimal(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int64_t v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i] - u'0');
        if (v > int64_t(INT32_MAX) + 1)
            v = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        v = -v;
    return int32_t(v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : v));
}

}  // namespace

std::vector<ScoreTitle> readScoreTable(const std::string& xml) {
    std::vector<ScoreTitle> table;
    std::vector<char> buffer(xml.begin(), xml.end());
    buffer.resize(buffer.size() + kParsePadding, 0);
    TiXmlDocument doc;
    doc.Parse(buffer.data(), nullptr, TIXML_DEFAULT_ENCODING);
    if (doc.Error() || !doc.RootElement())
        return table;

    plat::CodePage cp = plat::CodePage::Utf8;
    for (const TiXmlNode* n = doc.FirstChild(); n; n = n->NextSibling())
        if (const TiXmlDeclaration* d = n->ToDeclaration()) {
            const char* enc = d->Encoding();
            if (enc && *enc && strcasecmp(enc, "UTF-8") != 0 && strcasecmp(enc, "UTF8") != 0)
                cp = plat::CodePage::Cp936;
            break;
        }

    const TiXmlElement* firstInfo = nullptr;
    walk(doc.RootElement(), [&](const TiXmlElement* e, bool) {
        if (!firstInfo && isScoreInfo(e))
            firstInfo = e;
    });
    if (firstInfo) {
        const char* version = firstInfo->Attribute("version");
        if (!version || std::string(version) != kScoreVersion)
            return table;
    }
    walk(doc.RootElement(), [&](const TiXmlElement* e, bool inside) {
        if (!inside || std::strcmp(e->Value(), "Score") != 0)
            return;
        ScoreTitle t{attributeText(e, "string", cp), decimal(attributeText(e, "number", cp))};
        table.push_back(std::move(t));
    });
    return table;
}

std::vector<ScoreTitle> loadScoreTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return readScoreTable(text.str());
}

}  // namespace scorepane
