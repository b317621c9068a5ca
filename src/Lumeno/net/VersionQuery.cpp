/*
 * Turns an address format and a known version into one GET request and reads the answer out of the
 * XML that comes back. check runs the whole path: formatUrl builds the address, the HTTP client
 * fetches it, parseReply fills a Reply that flags the attributes it found, and copyPresent hands
 * only those to the caller. The client is kept between queries, so its fields are cleared before
 * each request.
 */
#include "net/VersionQuery.h"

#include "common/FrameConfig.h"
#include "net/GenericHTTPClient.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>

// Null and text without a leading number give 0, and reading stops at the first other character: "
// 12abc" gives 12.
int CVersionQuery::versionNumber(const char* text) {
    if (!text)
        return 0;
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    long long value = 0;
    // The cap lies one above INT_MAX, so a long run of digits cannot overflow value, yet
    // "-2147483648" still reaches INT_MIN after the negation below.
    for (; *text >= '0' && *text <= '9'; ++text)
        value = std::min<long long>(value * 10 + (*text - '0'), 1LL + INT_MAX);
    value = negative ? -value : value;
    return static_cast<int>(std::max<long long>(std::min<long long>(value, INT_MAX), INT_MIN));
}

namespace {

// Copies the attributes the reply has to their outputs.
void copyPresent(const CVersionQuery::Reply& reply, int& version, std::string& url, std::string& md5) {
    if (reply.hasVersion)
        version = reply.version;
    if (reply.hasUrl)
        url = reply.url;
    if (reply.hasMd5)
        md5 = reply.md5;
}

}  // namespace

CVersionQuery::CVersionQuery(const HttpSettings& settings)
    : client_(std::make_unique<GenericHTTPClient>(settings)) {}

CVersionQuery::~CVersionQuery() = default;

void CVersionQuery::abortWhen(const std::atomic<bool>* flag) { client_->abortWhen(flag); }

int CVersionQuery::check(std::string& url, std::string& md5, const std::string& urlFormat, int currentVersion,
                         int& newVersion) {
    client_->clearFields();
    const std::string address = formatUrl(urlFormat, currentVersion);
    if (!client_->sendRequest(address.c_str(), GenericHTTPClient::MethodGet, kAgent))
        return -1;
    // Stored before parsing, so lastReply also holds a body that parseReply then rejects.
    lastReply_.assign(client_->replyBody(), client_->replyBodyLength());
    lastReply_ += "\r\n";
    Reply reply;
    // The caller's outputs are still untouched here; a failed request or parse leaves them as they
    // were.
    if (!parseReply(lastReply_, reply))
        return -1;
    copyPresent(reply, newVersion, url, md5);
    // What the reply leaves out keeps the caller's value, the version too:
    // a kept version that differs counts as another one.
    return newVersion != currentVersion ? 0 : -1;
}

bool CVersionQuery::parseReply(const std::string& text, Reply& out) {
    TiXmlDocument doc;
    if (!parseXmlText(doc, text))
        return false;
    const TiXmlElement* root = doc.FirstChildElement("root");
    const TiXmlElement* item = root ? root->FirstChildElement() : nullptr;
    if (!item)
        return false;
    if (const char* v = item->Attribute("version")) {
        out.hasVersion = true;
        out.version = versionNumber(v);
    }
    if (const char* u = item->Attribute("url")) {
        out.hasUrl = true;
        out.url = u;
    }
    if (const char* m = item->Attribute("md5")) {
        out.hasMd5 = true;
        out.md5 = m;
    }
    return true;
}

bool CVersionQuery::parseReply(const std::string& text, int& version, std::string& url, std::string& md5) {
    Reply reply;
    if (!parseReply(text, reply))
        return false;
    copyPresent(reply, version, url, md5);
    return true;
}

std::string CVersionQuery::formatUrl(const std::string& urlFormat, int version) {
    std::string address = urlFormat;
    const size_t mark = address.find("%d");
    // Replacing text instead of formatting with printf keeps a "%20" in the address from being
    // read as a conversion.
    if (mark != std::string::npos)
        address.replace(mark, 2, std::to_string(version));
    return address;
}
