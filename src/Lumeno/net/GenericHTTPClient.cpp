/*
 * Builds one HTTP request from a URL and the stored fields, runs it through a webhttp::Transfer
 * and keeps the reply in two fixed buffers. sendRequest sets the order: split the URL, set agent
 * and address, set headers and body, then perform and collect the reply through the two callbacks.
 * The first step to fail ends the exchange, and the previous reply stays in the buffers unless
 * readReply was reached. Fields remain until clearFields, so a later POST sends them again.
 */
#include "net/GenericHTTPClient.h"

#include "net/HttpTransfer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace {

constexpr const char* kMimeTable = "/etc/mime.types";
constexpr const char* kDefaultContentType = "application/octet-stream";
constexpr size_t kFileChunk = 3072;
constexpr size_t kTextPartCapacity = 8192;
constexpr size_t kFilePartCapacity = 6144;

std::string lowered(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Extension (lower case, without its dot) -> media type, from the system's
// table: "type/subtype ext ext ..." lines, '#' comments. The first type
// named for an extension is its type.
std::unordered_map<std::string, std::string> readMimeTable(const char* path) {
    std::unordered_map<std::string, std::string> table;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string type, extension;
        if (!(words >> type))
            continue;
        while (words >> extension)
            table.emplace(lowered(extension), type);
    }
    return table;
}

const std::unordered_map<std::string, std::string>& mimeTable() {
    // Read once, at the first lookup, so later changes to the system's table go unseen. If the
    // file cannot be read the table is empty and lookups fall back to the default type.
    static const std::unordered_map<std::string, std::string> table = readMimeTable(kMimeTable);
    return table;
}

// The leading decimal number of `text`, 0 when there is none; anything
// beyond the largest port stays beyond it.
int leadingPort(const std::string& text) {
    long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        // Clamping at each step keeps long digit runs from overflowing and still out of range:
        // "99999999" ends at 100000, which Transfer::aim refuses, while "8080x" gives 8080.
        value = std::min(value * 10 + (c - '0'), 100000L);
    }
    return static_cast<int>(value);
}

}  // namespace

// The buffers are left unwritten beyond their terminators: each reply is
// read in at their start and terminated, and a megabyte zeroed twice over
// for every client would cost its pages before any reply needs them.
GenericHTTPClient::GenericHTTPClient(const HttpSettings& settings)
    : settings_(settings), replyBody_(new char[kReplyBufferSize]), replyHeaders_(new char[kReplyBufferSize]) {
    // Makes both replies valid empty texts before the first request.
    replyBody_[0] = '\0';
    replyHeaders_[0] = '\0';
}

GenericHTTPClient::~GenericHTTPClient() = default;

void GenericHTTPClient::clearFields() { fields_.clear(); }

void GenericHTTPClient::addField(const char* name, const char* value) {
    // Null becomes empty text, since a std::string must not be built from a null pointer.
    fields_.push_back(Field{name ? name : "", value ? value : "", FieldText});
}

void GenericHTTPClient::addFileField(const char* name, const char* path) {
    fields_.push_back(Field{name ? name : "", path ? path : "", FieldFile});
}

bool GenericHTTPClient::sendRequest(const char* url, int method, const char* agent) {
    const UrlParts parts = parseUrl(url ? url : "");
    webhttp::Transfer transfer(settings_);
    transfer.abortWhen(abort_);
    if (!openConnection(transfer, agent, parts))
        return false;
    if (!sendByMethod(transfer, method))
        return false;
    return readReply(transfer);
}

GenericHTTPClient::UrlParts GenericHTTPClient::parseUrl(const std::string& url) {
    UrlParts parts;
    size_t hostStart = 0;
    const size_t colon = url.find(':');
    // A colon ends a scheme only when a slash follows it. In "host:8080/x" a digit follows, so
    // hostStart stays 0 and the result is host "host", port 8080 and path "/x".
    if (colon != std::string::npos && colon + 1 < url.size() && url[colon + 1] == '/') {
        parts.scheme = url.substr(0, colon);
        // Steps over "://"; the clamp keeps a cut-off "http:/" from starting beyond the end of the
        // string, where substr would throw.
        hostStart = std::min(colon + 3, url.size());
    } else {
        parts.scheme = "http";
    }
    const size_t hostEnd = std::min(url.find('/', hostStart), url.size());
    const std::string hostPart = url.substr(hostStart, hostEnd - hostStart);
    const size_t portMark = hostPart.find(':');
    if (portMark != std::string::npos) {
        parts.host = hostPart.substr(0, portMark);
        // A colon without digits after it gives port 0, not the scheme's default, and
        // Transfer::aim then refuses the address.
        parts.port = leadingPort(hostPart.substr(portMark + 1));
    } else {
        parts.host = hostPart;
        parts.port = parts.scheme == "https" ? 443 : 80;
    }
    parts.path = url.substr(hostEnd);
    return parts;
}

// Names and values must already be url-encoded, as nothing is escaped here; fields a=1 and b=2
// give "a=1&b=2".
std::string GenericHTTPClient::buildFormBody(const std::vector<Field>& fields) {
    std::string body;
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field& f = fields[i];
        if (i > 0)
            body += '&';
        body += f.name;
        body += '=';
        body += f.value;
    }
    return body;
}

// An estimate used only to reserve memory: a text field plus a 10000-byte file give 8192 + 10000 +
// 6144 = 24336. Too low a figure costs a reallocation, not data.
size_t GenericHTTPClient::multipartBodyCapacity(const std::vector<Field>& fields) {
    size_t capacity = 0;
    for (const Field& f : fields) {
        if (f.kind != FieldFile) {
            capacity += kTextPartCapacity;
            continue;
        }
        // Opened at its end so that tellg gives the size; a file that cannot be opened counts as 0
        // bytes.
        std::ifstream file(f.value, std::ios::binary | std::ios::ate);
        capacity +=
            (file ? static_cast<size_t>(std::max<std::streamoff>(file.tellg(), 0)) : 0) + kFilePartCapacity;
    }
    return capacity;
}

std::string GenericHTTPClient::buildMultipartBody(const std::vector<Field>& fields) {
    // The two dashes are the multipart prefix and come on top of those the boundary itself begins
    // with, so a delimiter line starts with four.
    const std::string delimiter = std::string("--") + kMultipartBoundary;
    std::string body;
    body.reserve(multipartBodyCapacity(fields));
    for (const Field& f : fields) {
        body += delimiter + "\r\nContent-Disposition: form-data; name=\"" + f.name + "\"";
        if (f.kind != FieldFile) {
            body += "\r\n\r\n" + f.value + "\r\n";
            continue;
        }
        body += "; filename=\"" + f.value + "\"\r\nContent-Type: " + contentTypeOf(f.value) + "\r\n\r\n";
        // Read to its end as it is now: a file still growing adds to the
        // string, never past a buffer.
        if (std::FILE* file = std::fopen(f.value.c_str(), "rb")) {
            char chunk[kFileChunk];
            size_t n;
            while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
                body.append(chunk, n);
            std::fclose(file);
        }
        // Also reached when the file could not be opened: its part then goes out with headers and
        // no content.
        body += "\r\n";
    }
    // The closing delimiter ends in "--" and a carriage return alone.
    body += delimiter + "--\r";
    return body;
}

std::string GenericHTTPClient::contentTypeOf(const std::string& path) {
    // The extension runs from the last '.' found from the end down to the
    // second character; without one the whole path stands for it.
    const size_t dot = path.find_last_of('.');
    // "photo.PNG" gives ".PNG" and looks up "png"; "README" has no dot, stays whole and gets the
    // default below. For ".png" the whole path is already the key, so it too looks up "png".
    const std::string key = dot != std::string::npos && dot >= 1 ? path.substr(dot) : path;
    if (key.size() < 2 || key[0] != '.')
        return kDefaultContentType;
    const auto& table = mimeTable();
    const auto it = table.find(lowered(key.substr(1)));
    return it == table.end() ? kDefaultContentType : it->second;
}

bool GenericHTTPClient::openConnection(webhttp::Transfer& transfer, const char* agent, const UrlParts& url) {
    if (!transfer.ready())
        return false;
    transfer.set(CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_0);
    transfer.set(CURLOPT_USERAGENT, agent ? agent : "");
    // Nothing is connected yet: aim only sets the address, and refuses an empty host or a port
    // outside 1 to 65535.
    return transfer.aim(url.scheme == "https", url.host, url.port, url.path);
}

// Adds the common headers and lets the chosen method set its options. Nothing is sent before
// readReply performs the transfer.
bool GenericHTTPClient::sendByMethod(webhttp::Transfer& transfer, int method) {
    // The library's own Expect header never goes out; Accept is ours.
    if (!transfer.addHeader("Accept: */*") || !transfer.addHeader("Expect:"))
        return false;
    switch (method) {
        case MethodPostForm: return sendFormPost(transfer);
        case MethodPostMultipart: return sendMultipartPost(transfer);
        default: return sendGet(transfer);
    }
}

bool GenericHTTPClient::sendGet(webhttp::Transfer& transfer) {
    // A GET carries no fields, so the body of an earlier POST is dropped.
    requestBody_.clear();
    return transfer.set(CURLOPT_HTTPGET, 1L) == CURLE_OK;
}

bool GenericHTTPClient::sendFormPost(webhttp::Transfer& transfer) {
    // Held in a member because CURLOPT_POSTFIELDS keeps just the pointer: the text must stay
    // unchanged until perform returns in readReply, and a local string would be gone by then.
    requestBody_ = buildFormBody(fields_);
    return transfer.addHeader("Content-Type: application/x-www-form-urlencoded") &&
           transfer.set(CURLOPT_POST, 1L) == CURLE_OK &&
           transfer.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size())) == CURLE_OK &&
           transfer.set(CURLOPT_POSTFIELDS, requestBody_.data()) == CURLE_OK;
}

bool GenericHTTPClient::sendMultipartPost(webhttp::Transfer& transfer) {
    // The size is passed explicitly below because file bytes may include zeros, and libcurl would
    // otherwise measure the body with strlen.
    requestBody_ = buildMultipartBody(fields_);
    return transfer.addHeader(std::string("Content-Type: multipart/form-data; boundary=") + kMultipartBoundary) &&
           transfer.addHeader("Content-Length: " + std::to_string(requestBody_.size())) &&
           transfer.set(CURLOPT_POST, 1L) == CURLE_OK &&
           transfer.set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size())) == CURLE_OK &&
           transfer.set(CURLOPT_POSTFIELDS, requestBody_.data()) == CURLE_OK;
}

bool GenericHTTPClient::readReply(webhttp::Transfer& transfer) {
    // Reset before the transfer, so that one bringing nothing leaves empty texts instead of the
    // previous reply.
    bodyLength_ = 0;
    headersLength_ = 0;
    bodyCut_ = false;
    headersSeen_ = false;
    replyBody_[0] = '\0';
    replyHeaders_[0] = '\0';
    transfer.set(CURLOPT_WRITEFUNCTION, &GenericHTTPClient::onBody);
    transfer.set(CURLOPT_WRITEDATA, this);
    transfer.set(CURLOPT_HEADERFUNCTION, &GenericHTTPClient::onHeader);
    transfer.set(CURLOPT_HEADERDATA, this);
    const CURLcode result = transfer.perform();
    // The callbacks write no terminators, so both are added here, after failed transfers too. The
    // callbacks stop at kReplyBufferSize - 1, which leaves room for them.
    replyBody_[bodyLength_] = '\0';
    replyHeaders_[headersLength_] = '\0';
    // A full body buffer ends the reading on purpose; any other failure
    // leaves a reply that did not come in whole.
    const bool whole = result == CURLE_OK || (result == CURLE_WRITE_ERROR && bodyCut_);
    // A reply with headers but no body, such as a 204, therefore returns false.
    return whole && headersSeen_ && bodyLength_ > 0;
}

size_t GenericHTTPClient::onBody(char* data, size_t size, size_t count, void* self) {
    auto* client = static_cast<GenericHTTPClient*>(self);
    const size_t n = size * count;
    // bodyLength_ never exceeds kReplyBufferSize - 1, so this cannot wrap. With 1048570 bytes
    // stored the room is 5: a chunk of 100 has 5 bytes copied and sets bodyCut_.
    const size_t room = kReplyBufferSize - 1 - client->bodyLength_;
    const size_t take = std::min(n, room);
    std::memcpy(client->replyBody_.get() + client->bodyLength_, data, take);
    client->bodyLength_ += take;
    if (take < n)
        client->bodyCut_ = true;
    // Returning less than n makes libcurl stop with CURLE_WRITE_ERROR, which readReply accepts
    // because bodyCut_ is set.
    return take;
}

size_t GenericHTTPClient::onHeader(char* data, size_t size, size_t count, void* self) {
    auto* client = static_cast<GenericHTTPClient*>(self);
    const size_t n = size * count;
    // A status line starts the block of a new reply (after an interim one).
    if (n >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
        // Starting again at 0 overwrites the earlier block, so only the last reply's headers are
        // kept.
        client->headersLength_ = 0;
        client->headersSeen_ = true;
    }
    const size_t take = std::min(n, kReplyBufferSize - 1 - client->headersLength_);
    std::memcpy(client->replyHeaders_.get() + client->headersLength_, data, take);
    client->headersLength_ += take;
    // Header bytes beyond the buffer are dropped but reported as taken, so long headers do not end
    // the transfer as a full body does.
    return n;
}
