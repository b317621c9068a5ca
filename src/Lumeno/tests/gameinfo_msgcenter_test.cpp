/*
 * Checks how CMsgCenter hands a message and its data pack to the registered handlers. Reader logs
 * what arrives, and Changer alters the registration from inside a delivery. The log's order and
 * length then show who received which message and when a change took effect. A center makes itself
 * available through instance() while it lives.
 */
#include "common/MsgCenter.h"

#include "base/DataPack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads message 1 whole and records what it read.
class Reader : public CMsgHandler {
public:
    explicit Reader(std::vector<std::string>& log, const char* name) : log_(log), name_(name) {}
    void onMessage(int id, CDataPack* data) override {
        std::string s = std::string(name_) + ":" + std::to_string(id);
        if (id == 1) {
            // The reads must follow the order in which message1 writes: the id first, then the
            // flag.
            const int userId = data->readInt();
            const bool self = data->readBool();
            s += ":" + std::to_string(userId) + (self ? ":self" : ":other");
        }
        log_.push_back(s);
    }

private:
    // Shared by several readers, so one vector shows the order of delivery across them; it must
    // outlive them.
    std::vector<std::string>& log_;
    const char* name_;
};

// Registers or removes another handler while it receives.
class Changer : public CMsgHandler {
public:
    Changer(CMsgCenter& c, CMsgHandler* other, bool add) : c_(c), other_(other), add_(add) {}
    void onMessage(int, CDataPack*) override {
        if (add_)
            c_.addHandler(other_);
        else
            c_.removeHandler(other_);
    }

private:
    CMsgCenter& c_;
    CMsgHandler* other_;
    bool add_;
};

CDataPack message1(int userId, bool self) {
    CDataPack p;
    p.writeInt(userId);
    p.writeBool(self);
    return p;
}

// Both readers consume the same pack. The second gets 42 again only because the center sets the
// read position back before each handler.
TEST(MsgCenter, EveryReceiverReadsThePayloadFromItsFirstValue) {
    CMsgCenter c;
    EXPECT_EQ(CMsgCenter::instance(), &c);
    std::vector<std::string> log;
    Reader a(log, "a"), b(log, "b");
    c.addHandler(&a);
    c.addHandler(&b);
    CDataPack p = message1(42, true);
    c.sendMessage(1, &p);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1:42:self", "b:1:42:self"}));
}

TEST(MsgCenter, NoReceiverLeavesThePackUnchanged) {
    CMsgCenter c;
    CDataPack p = message1(5, false);
    // Moves the position off the start, so that a rewind without any receiver would show.
    p.readInt();
    const int pos = p.readPosition();
    c.sendMessage(1, &p);
    EXPECT_EQ(p.readPosition(), pos);
}

TEST(MsgCenter, RegistrationRules) {
    CMsgCenter c;
    std::vector<std::string> log;
    Reader a(log, "a"), b(log, "b"), late(log, "late");
    c.addHandler(&a);
    c.addHandler(&a);  // twice: receives twice
    c.addHandler(&b);
    c.removeHandler(&b);
    CDataPack empty;
    c.sendMessage(7, &empty);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7", "a:7"}));

    log.clear();
    c.addHandler(&late);  // adding after a removal still works
    c.sendMessage(7, &empty);
    EXPECT_EQ(log, (std::vector<std::string>{"a:7", "a:7", "late:7"}));
}

// A delivery works on the handlers registered when it began.
TEST(MsgCenter, ChangesDuringDeliveryApplyFromTheNextMessage) {
    std::vector<std::string> log;
    Reader target(log, "t");
    {
        CMsgCenter c;
        Changer adder(c, &target, true);
        c.addHandler(&adder);
        CDataPack p = message1(1, false);
        c.sendMessage(1, &p);
        EXPECT_TRUE(log.empty());
        // The adder runs again here and registers the target a second time, yet the log gets one
        // entry, as that addition also waits for the next message.
        c.sendMessage(1, &p);
        EXPECT_EQ(log, (std::vector<std::string>{"t:1:1:other"}));
    }
    log.clear();
    {
        CMsgCenter c;
        Changer remover(c, &target, false);
        c.addHandler(&remover);
        // Registered after the remover, so its removal happens before its own turn.
        c.addHandler(&target);
        CDataPack p = message1(2, false);
        c.sendMessage(1, &p);  // removed during this delivery: still receives it
        c.sendMessage(1, &p);
        EXPECT_EQ(log, (std::vector<std::string>{"t:1:2:other"}));
    }
    // Both centers have been destroyed by now, and the last one cleared the shared pointer.
    EXPECT_EQ(CMsgCenter::instance(), nullptr);
}

}  // namespace
