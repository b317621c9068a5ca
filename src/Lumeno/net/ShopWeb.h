// The shop's web holder: the password change and the payment-site login as
// form POSTs through an HTTP client of its own, and the text of the last
// reply.
#pragma once

#include "common/HttpSettings.h"

#include <atomic>
#include <memory>
#include <string>

class GenericHTTPClient;

// Only the shop's worker thread runs the requests; the user id text is set
// by the main thread under the shop's lock.
class CShopWeb {
public:
    // A failed exchange (no connection, no whole reply, an empty body) of
    // either request, and a payment login whose reply holds no "string"
    // element: reported as a network failure.
    static constexpr int kExchangeFailed = -100;
    static constexpr const char* kAgent = "ZIDUDA(0.9/;p)";

    // `paySite` is the payment site's scheme, host and port
    // ("http://127.0.0.1:8080"), without a path.
    CShopWeb(const HttpSettings& settings, std::string passwordAddress, std::string paySite);
    ~CShopWeb();
    CShopWeb(const CShopWeb&) = delete;
    CShopWeb& operator=(const CShopWeb&) = delete;

    void setUserId(std::string text) { userId_ = std::move(text); }
    const std::string& userId() const { return userId_; }
    // A flag that ends a request under way early (within about a second).
    void abortWhen(const std::atomic<bool>* flag);

    // The results the services answer with (see CShop's report texts).
    int changePassword(const std::string& user, const std::string& oldMd5, const std::string& newMd5);
    int loginPay(const std::string& user, const std::string& passwordMd5);

    // The text of the reply's top-level "string" element; empty when the
    // reply is no XML, has no such element or the element no text. `found`
    // tells whether the element is there.
    static std::string replyString(const std::string& reply, bool* found = nullptr);
    // The payment login page with the payment page as its "go" value.
    static std::string payLoginAddress(const std::string& paySite);
    // The last reply followed by CR LF.
    const std::string& lastReply() const { return lastReply_; }

private:
    // One form POST of the fields set; false when the exchange failed.
    bool post(const std::string& address);

    std::unique_ptr<GenericHTTPClient> http_;
    std::string passwordAddress_;
    std::string paySite_;
    std::string userId_;
    std::string lastReply_;
};
