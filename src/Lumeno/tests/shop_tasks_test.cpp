// The shop's task queue against the loopback HTTP server: the two web forms
// on the wire, both reply tables, lists reported in queue order behind a web
// task, and a shop destroyed while its request runs.
#include "net/Shop.h"
#include "net/ShopWeb.h"

#include "shop/ShopFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using shoptest::ShopFixture;

// The service's answer to a method call.
std::string answer(const std::string& text) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<string xmlns=\"http://tempuri.org/\">" + text +
           "</string>";
}

// Runs the shop against a raw loopback server. Its addresses are set before a test calls make(),
// so a test can still script the replies first.
class ShopTasks : public ShopFixture {
protected:
    void SetUp() override {
        ShopFixture::SetUp();
        ASSERT_TRUE(server.start());
        // Both addresses contain the server's port, so they are built only after start().
        passwordAddress = server.url("/ModifyPwd.asmx/Change");
        paySite = "http://127.0.0.1:" + std::to_string(server.port());
    }
    void TearDown() override {
        // Stalled scripts are let go first and the server stops last, so it is still there while
        // the base fixture is torn down.
        server.release();
        ShopFixture::TearDown();
        server.stop();
    }
    loophttp::RawServer server;
};

TEST_F(ShopTasks, PasswordChangeAndPaymentLoginPostTheirFormsWithDigestsOnly) {
    server.reply("/ModifyPwd.asmx/Change", 200, answer("0"));
    server.reply("/login.aspx", 200, answer("0"));
    make();
    shop->changePassword("old secret", "new secret");
    shop->loginPay("pay secret");
    // Results are not reported from the request itself but while frames run, so the test has to
    // keep running frames until both have come.
    ASSERT_TRUE(framesUntil([] { return shoptest::seen().events.size() == 2; }));
    // An event line is the name, the result and the text; success has no text, which leaves the
    // space at the end.
    EXPECT_EQ(events(), (std::vector<std::string>{"password 0 ", "login 0 "}));
    const auto requests = server.log().all();
    ASSERT_EQ(requests.size(), 2u);
    using Form = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/ModifyPwd.asmx/Change");
    EXPECT_EQ(requests[0].header("User-Agent"), "ZIDUDA(0.9/;p)");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    // The form is a list of pairs, so the order of the fields is compared as well as their values.
    // The passwords appear only as MD5 digests in hex.
    EXPECT_EQ(requests[0].form, (Form{{"UserId", "ann"},
                                      {"OldPwd", websupport::md5Hex("old secret")},
                                      {"NewPwd", websupport::md5Hex("new secret")}}));
    EXPECT_EQ(requests[1].target, "/login.aspx?go=" + paySite + "/Web/NetPay.aspx");
    EXPECT_EQ(requests[1].header("User-Agent"), "ZIDUDA(0.9/;p)");
    EXPECT_EQ(requests[1].form, (Form{{"user", "ann"}, {"pwd", websupport::md5Hex("pay secret")}}));
    // The log must hold neither a password nor a piece of a form. The word "secret" occurs in all
    // three passwords, so one search covers them.
    for (const std::string& line : log.lines)
        for (const char* secret : {"secret", "OldPwd", "pwd="})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

// Over https both forms reach a server whose certificate the settings'
// authority signed; one that no authority vouches for gets nothing, and the
// user sees the failed exchange's texts.
TEST_F(ShopTasks, BothWebFormsGoOverHttpsOnlyToATrustedServer) {
    const loophttp::TestCertificates& certs = websupport::certificates();
    http.caFile = certs.caFile;
    for (const bool trusted : {true, false}) {
        // Events are shared between the passes, so whatever an earlier one left must go before two
        // new ones are counted.
        shoptest::seen().events.clear();
        loophttp::HttpServer secure(trusted ? certs.certFile : certs.untrustedCertFile,
                                    trusted ? certs.keyFile : certs.untrustedKeyFile);
        secure.reply("POST", "/ModifyPwd.asmx/Change", 200, answer("0"));
        secure.reply("POST", "/login.aspx", 200, answer("1"));
        ASSERT_TRUE(secure.start());
        passwordAddress = secure.url("/ModifyPwd.asmx/Change");
        paySite = "https://127.0.0.1:" + std::to_string(secure.port());
        // The shop is made anew in each pass, after both addresses point to that pass's server.
        make();
        shop->changePassword("old secret", "new secret");
        shop->loginPay("pay secret");
        ASSERT_TRUE(framesUntil([] { return shoptest::seen().events.size() == 2; })) << trusted;
        if (trusted) {
            EXPECT_EQ(events(), (std::vector<std::string>{"password 0 ", "login 1 用户不存在"}));
            ASSERT_EQ(secure.log().size(), 2u);
            EXPECT_EQ(secure.log().all()[1].target, "/login.aspx?go=" + paySite + "/Web/NetPay.aspx");
        } else {
            EXPECT_EQ(events(),
                      (std::vector<std::string>{"password 1 网络异常，请重试！", "login 1 网络异常，请重试！"}));
            // The server logs no request at all: the exchange ends at the certificate, before any
            // form is sent.
            EXPECT_EQ(secure.log().size(), 0u);
        }
        // The shop goes before the server of this pass, which is destroyed at the end of the loop
        // body.
        shop.reset();
    }
}

// The event carries 0 or 1, not the service's own code: a password reply of 2 becomes "password 1"
// with its text. An unknown login code such as 7 counts as success, while a reply that is no XML
// is a failure for both services.
TEST_F(ShopTasks, BothReplyTablesAndAFailedExchange) {
    struct Case {
        const char* name;
        bool password;     // else the payment login
        const char* body;  // null: the connection closes without a reply
        const char* event;
    } cases[] = {
        {"password 0", true, "0", "password 0 "},
        {"password -2", true, "-2", "password 1 数据库或服务器异常！"},
        {"password 2", true, "2", "password 1 旧密码错误"},
        {"password -9", true, "-9", "password 1 主库修改密码失败"},
        {"password no XML", true, "<html>busy", "password 1 数据库或服务器异常！"},
        {"password no exchange", true, nullptr, "password 1 网络异常，请重试！"},
        {"login 1", false, "1", "login 1 用户不存在"},
        {"login 5", false, "5", "login 1 安全中心发现您的账号存在异常"},
        {"login 7", false, "7", "login 0 "},
        {"login empty element", false, "", "login 0 "},
        {"login no XML", false, "<html>busy", "login 1 网络异常，请重试！"},
        {"login no exchange", false, nullptr, "login 1 网络异常，请重试！"},
    };
    // Both services answer with the case's reply. The handler keeps its
    // own share of the reply: it may still run after this test's body.
    struct Current {
        std::mutex lock;
        const char* body = nullptr;
    };
    const auto current = std::make_shared<Current>();
    server.on("*", [current](const loophttp::Request&) {
        std::lock_guard<std::mutex> g(current->lock);
        loophttp::Script s;
        // With no body the script stays empty and the connection closes without a reply. A body
        // starting with '<' is sent as it stands, and others are wrapped in the service's string
        // element.
        if (const char* body = current->body)
            s.send(loophttp::Script::response(200, body[0] == '<' ? body : answer(body)));
        return s;
    });
    make();
    for (const Case& c : cases) {
        {
            // The body is set before the task is queued, so the reply belongs to this case. The
            // lock ends with the inner block; held during the wait below, it would block the
            // handler and no reply could come.
            std::lock_guard<std::mutex> g(current->lock);
            current->body = c.body;
        }
        if (c.password)
            shop->changePassword("a", "b");
        else
            shop->loginPay("a");
        ASSERT_TRUE(framesUntil([] { return !shoptest::seen().events.empty(); })) << c.name;
        // events() also empties the list; otherwise the next case would find this event and stop
        // waiting too early.
        EXPECT_EQ(events(), std::vector<std::string>{c.event}) << c.name;
    }
    EXPECT_EQ(shop->taskCount(), 0u);
}

// Only a string element at the root counts. One nested in another element is reported as not
// found, whereas an empty root element is found with an empty text.
TEST(ShopReplies, TheTextOfTheTopLevelStringElement) {
    struct Case {
        const char* reply;
        const char* text;
        bool found;
    } cases[] = {{"<string>0</string>\r\n", "0", true},
                 {"<?xml version=\"1.0\"?><string xmlns=\"x\">-4</string>", "-4", true},
                 {"<string/>", "", true},
                 {"<r><string>1</string></r>", "", false},
                 {"plain 1", "", false},
                 {"", "", false}};
    for (const Case& c : cases) {
        // It starts as the opposite of the expected result, so a call that never writes the flag
        // fails the test.
        bool found = !c.found;
        EXPECT_EQ(CShopWeb::replyString(c.reply, &found), c.text) << c.reply;
        EXPECT_EQ(found, c.found) << c.reply;
    }
}

TEST_F(ShopTasks, AListQueuedBehindAPasswordChangeIsReportedAfterIt) {
    server.on("/ModifyPwd.asmx/Change", [](const loophttp::Request&) {
        loophttp::Script s;
        s.stall().send(loophttp::Script::response(200, answer("4")));
        return s;
    });
    make();
    shop->changePassword("a", "b");
    // The list must be queued while the password request is truly running, so the test waits until
    // the server has seen it.
    ASSERT_TRUE(server.log().waitFor(1, 5000));
    shop->eventGuiShopOnGiftSearch();
    // Twenty frames, at least 40 ms in all, give the list time to overtake. It must stay
    // unreported as long as the task before it is stalled.
    for (int frame = 0; frame < 20; ++frame) {
        shop->processFinishedTasks();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(events().empty());
    server.release();
    ASSERT_TRUE(framesUntil([] { return shoptest::seen().events.size() == 2; }));
    EXPECT_EQ(events(), (std::vector<std::string>{"password 1 密码太简单", "gifts "}));
}

TEST_F(ShopTasks, TwoListsComeInQueueOrderEachInAFrameAfterItsRequest) {
    make();
    shop->eventGuiShopOnLuxurySearch();
    shop->processFinishedTasks();  // most likely before the worker's pass: nothing yet, or the first
    shop->refreshRoomGifts();
    ASSERT_TRUE(framesUntil([] { return shoptest::seen().events.size() == 2; }));
    EXPECT_EQ(events(), (std::vector<std::string>{"luxuries ", "stamps"}));
    // The whole log is compared, so the refresh of the room's gifts must add no line of its own.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"game        : eventGuiShopOnLuxurySearch.",
                                                   "game        : CShop room_luxurys size is 0"}));
}

TEST_F(ShopTasks, DestroyedWhileARequestRunsTheShopEndsAtOnceAndReportsNothing) {
    server.on("/login.aspx", [](const loophttp::Request&) {
        loophttp::Script s;
        s.stall();
        return s;
    });
    make();
    shop->loginPay("a");
    // This second task waits behind the stalled login, so the shop is destroyed with one task
    // running and one still queued.
    shop->searchProps();
    ASSERT_TRUE(server.log().waitFor(1, 5000));
    const auto start = std::chrono::steady_clock::now();
    // The server is released only in TearDown, so no reply can end the request here; the
    // destructor has to break it off itself to stay within the three seconds.
    shop.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
    EXPECT_TRUE(events().empty());
}

}  // namespace
