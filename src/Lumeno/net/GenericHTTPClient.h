// The program's blocking HTTP/1.0 client for its web services: a GET, a
// url-encoded form POST or a multipart form POST built from its field list,
// the reply's body and raw headers kept until the next exchange.
#pragma once

#include "common/HttpSettings.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace webhttp {
class Transfer;
}

// One exchange at a time, on its owner's worker thread only: it takes no
// lock, and the main thread never calls it.
class GenericHTTPClient {
public:
    enum Method { MethodGet = 1, MethodPostForm = 2, MethodPostMultipart = 3 };
    enum FieldKind { FieldText = 1, FieldFile = 2 };

    // A form field: the text of a text field, or the local path of a file
    // for a file field.
    struct Field {
        std::string name;
        std::string value;
        int kind = FieldText;
    };

    // A URL split the client's way: no scheme gives "http"; no port gives 443
    // for "https" and 80 for any other scheme; the path keeps its query.
    struct UrlParts {
        std::string scheme;
        std::string host;
        int port = 0;
        std::string path;
    };

    // Body and header buffers: a reply is kept up to one byte less than this,
    // always followed by a terminator.
    static constexpr size_t kReplyBufferSize = 1048576;
    static constexpr const char* kMultipartBoundary = "--MULTI-PARTS-FORM-DATA-BOUNDARY";

    explicit GenericHTTPClient(const HttpSettings& settings = HttpSettings::program());
    virtual ~GenericHTTPClient();
    GenericHTTPClient(const GenericHTTPClient&) = delete;
    GenericHTTPClient& operator=(const GenericHTTPClient&) = delete;

    void clearFields();
    void addField(const char* name, const char* value);
    // A file field: its part carries the bytes of the file at `path`.
    void addFileField(const char* name, const char* path);
    const std::vector<Field>& fields() const { return fields_; }

    // One whole exchange with `url` (`method`: MethodPostForm,
    // MethodPostMultipart, anything else a GET) under the agent text. True
    // when the reply came in whole (or filled the body buffer) and its body
    // is not empty; the status code is not examined. An "https" URL goes over
    // TLS with the peer's certificate and name verified.
    bool sendRequest(const char* url, int method, const char* agent);
    // A flag another thread may raise to end an exchange early (noticed
    // within about a second); the exchange then fails.
    void abortWhen(const std::atomic<bool>* flag) { abort_ = flag; }

    // The last reply's body as a terminated text, and its length.
    const char* replyBody() const { return replyBody_.get(); }
    size_t replyBodyLength() const { return bodyLength_; }
    // The last reply's status line and header lines, each ending in CR LF,
    // then the blank line.
    const char* replyHeaders() const { return replyHeaders_.get(); }

    static UrlParts parseUrl(const std::string& url);
    // name=value for each field, joined by '&', copied as stored.
    static std::string buildFormBody(const std::vector<Field>& fields);
    // The multipart body of the fields, each file read whole as it is now.
    static std::string buildMultipartBody(const std::vector<Field>& fields);
    static size_t multipartBodyCapacity(const std::vector<Field>& fields);
    // The media type the system's table gives the path's extension (any
    // case); "application/octet-stream" when it has none.
    static std::string contentTypeOf(const std::string& path);

private:
    bool openConnection(webhttp::Transfer& transfer, const char* agent, const UrlParts& url);
    bool sendByMethod(webhttp::Transfer& transfer, int method);
    bool sendGet(webhttp::Transfer& transfer);
    bool sendFormPost(webhttp::Transfer& transfer);
    bool sendMultipartPost(webhttp::Transfer& transfer);
    bool readReply(webhttp::Transfer& transfer);

    static size_t onBody(char* data, size_t size, size_t count, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);

    HttpSettings settings_;
    const std::atomic<bool>* abort_ = nullptr;
    std::vector<Field> fields_;
    std::string requestBody_;
    std::unique_ptr<char[]> replyBody_;
    std::unique_ptr<char[]> replyHeaders_;
    size_t bodyLength_ = 0;
    size_t headersLength_ = 0;
    bool bodyCut_ = false;
    bool headersSeen_ = false;
};
