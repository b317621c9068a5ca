#include "net/ShopWeb.h"

#include "net/GenericHTTPClient.h"
#include "store/ShopCatalogues.h"

#include <tinyxml.h>

#include <cstring>
#include <utility>

CShopWeb::CShopWeb(const HttpSettings& settings, std::string passwordAddress, std::string paySite)
    : http_(std::make_unique<GenericHTTPClient>(settings)),
      passwordAddress_(std::move(passwordAddress)),
      paySite_(std::move(paySite)) {}

CShopWeb::~CShopWeb() = default;

void CShopWeb::abortWhen(const std::atomic<bool>* flag) { http_->abortWhen(flag); }

bool CShopWeb::post(const std::string& address) {
    if (!http_->sendRequest(address.c_str(), GenericHTTPClient::MethodPostForm, kAgent))
        return false;
    const char* body = http_->replyBody();
    lastReply_ = body ? body : "";
    lastReply_ += "\r\n";
    return true;
}

int CShopWeb::changePassword(const std::string& user, const std::string& oldMd5, const std::string& newMd5) {
    http_->clearFields();
    http_->addField("UserId", user.c_str());
    http_->addField("OldPwd", oldMd5.c_str());
    http_->addField("NewPwd", newMd5.c_str());
    if (!post(passwordAddress_))
        return kExchangeFailed;
    static const char* const kAnswers[] = {"-1", "0", "1", "2", "3", "4", "5", "-4", "-5", "-7", "-9"};
    const std::string text = replyString(lastReply_);
    for (const char* answer : kAnswers)
        if (text == answer)
            return std::stoi(answer);
    return -1;
}

int CShopWeb::loginPay(const std::string& user, const std::string& passwordMd5) {
    http_->clearFields();
    http_->addField("user", user.c_str());
    http_->addField("pwd", passwordMd5.c_str());
    if (!post(payLoginAddress(paySite_)))
        return kExchangeFailed;
    bool found = false;
    const std::string text = replyString(lastReply_, &found);
    // A reply that is not the service's answer (an error page, a cut body)
    // logged nobody in: it counts as the failed exchange, never as success.
    if (!found)
        return kExchangeFailed;
    if (text.size() == 1 && text[0] >= '1' && text[0] <= '5')
        return text[0] - '0';
    return 0;
}

std::string CShopWeb::replyString(const std::string& reply, bool* found) {
    if (found)
        *found = false;
    TiXmlDocument doc;
    if (!shopxml::parseText(doc, reply))
        return std::string();
    const TiXmlElement* element = doc.FirstChildElement("string");
    if (!element)
        return std::string();
    if (found)
        *found = true;
    const char* text = element->GetText();
    return text ? text : "";
}

std::string CShopWeb::payLoginAddress(const std::string& paySite) {
    return paySite + "/login.aspx?go=" + paySite + "/Web/NetPay.aspx";
}
