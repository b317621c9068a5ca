#include "store/PermissionManagerEx.h"

#include "gameinfo/Fakes.h"

#include <gtest/gtest.h>

namespace {

// Option 1: role rule granting indexes 1 and 10 (4 set, then cleared).
// Option 2: actor-and-target rule, actor 1 covers {4, 9}, actor 10 covers {0}.
// Option 3: rule kind 7 (grants nothing). Option 4: role rule, empty.
const char* kRights = R"(<?xml version="1.0"?>
<rights>
  <version property="12"/>
  <rightdetail type="1" optionid="1">
    <USER userid="1" property="1"/>
    <USER userid="4" property="1"/>
    <USER userid="10" property="1"/>
    <USER userid="4" property="0"/>
    <USER userid="-2" property="1"/>
    <USER userid="5"/>
  </rightdetail>
  <rightdetail type="2" optionid="2">
    <USER userid="1" property="1"><USER userid="4" property="1"/><USER userid="9" property="1"/></USER>
    <USER userid="10" property="1"><USER userid="0" property="1"/></USER>
    <USER userid="7" property="0"><USER userid="0" property="1"/></USER>
  </rightdetail>
  <rightdetail type="7" optionid="3"/>
  <rightdetail type="1" optionid="4"/>
  <rightdetail type="1" optionid="50"><USER userid="1" property="1"/></rightdetail>
  <rightdetail type="1" optionid="-3"><USER userid="1" property="1"/></rightdetail>
  <rightdetail optionid="5"><USER userid="1" property="1"/></rightdetail>
</rights>)";

class Rights : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pm.loadFile(dir.write("rightEx.xml", kRights))); }
    fakes::TempDir dir;
    CPermissionManagerEx pm;
};

TEST(RightsRoleIndex, Table) {
    const struct {
        int code, index;
    } cases[] = {{0, 0},    {1, 9},    {99, 9},   {100, 10},  {199, 10}, {250, 11},  {399, 12},  {450, 13},
                 {500, 17}, {650, 18}, {799, 19}, {800, -1},  {999, -1}, {1000, 1},  {1001, 8},  {1002, 4},
                 {1003, 5}, {1004, 6}, {1005, 0}, {1006, 14}, {1007, 7}, {1008, 15}, {1009, -1}, {-1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CPermissionManagerEx::roleIndex(c.code), c.index) << c.code;
}

TEST_F(Rights, FileVersionAndSkippedElements) {
    EXPECT_EQ(pm.fileVersion, 12);
    EXPECT_EQ(pm.type[3], 7);
    EXPECT_EQ(pm.type[5], 0);  // no "type"
    for (int i = 6; i < CPermissionManagerEx::kOptionCount; ++i)
        EXPECT_EQ(pm.type[i], 0) << i;
}

TEST_F(Rights, RoleRule) {
    const struct {
        int role, vip, vipActive;
        bool granted;
        int kind;
    } cases[] = {
        {1000, 0, 0, true, 1},     // room owner: index 1
        {1002, 0, 0, false, 0},    // index 4: set then cleared
        {1005, 150, 1, true, 2},   // no role, VIP 150 active: index 10
        {1005, 150, 0, false, 0},  // the same VIP grade, not active
        {1005, 150, 2, false, 0},  // only an active flag of exactly 1 counts
        {1003, 0, 0, false, 0},    // index 5: "USER" without property
        {900, 150, 1, false, 0},   // actor without an index: false whatever the VIP grade
    };
    for (const auto& c : cases) {
        int kind = -1;
        EXPECT_EQ(pm.hasRight(c.role, 1, c.vip, c.vipActive, -1, -1, -1, &kind), c.granted)
            << c.role << "/" << c.vip;
        EXPECT_EQ(kind, c.kind) << c.role << "/" << c.vip;
    }
}

TEST_F(Rights, ActorAndTargetRule) {
    const struct {
        int actor, actorVip, actorVipActive, target, targetVip, targetVipActive;
        bool granted;
        int kind;
    } cases[] = {
        {1000, 0, 0, 1002, 50, 1, true, 1},    // 1 covers 4 and 9
        {1000, 0, 0, 1002, 250, 1, false, 0},  // 1 does not cover 11
        {1000, 0, 0, 1002, 250, 0, true, 1},   // inactive target VIP not counted
        {1000, 0, 0, 900, 0, 0, false, 0},     // target without an index
        {1005, 150, 1, 1005, 0, 0, true, 2},   // actor's VIP index 10 covers 0
        {1005, 150, 0, 1005, 0, 0, false, 0},
        {1007, 0, 0, 1005, 0, 0, false, 0},  // actor 7 had property 0: skipped
    };
    for (const auto& c : cases) {
        int kind = -1;
        EXPECT_EQ(
            pm.hasRight(c.actor, 2, c.actorVip, c.actorVipActive, c.target, c.targetVip, c.targetVipActive, &kind),
            c.granted)
            << c.actor << "->" << c.target << "/" << c.targetVip;
        EXPECT_EQ(kind, c.kind) << c.actor << "->" << c.target;
    }
}

TEST_F(Rights, OtherRuleKindsAndOptionsGrantNothing) {
    EXPECT_FALSE(pm.hasRight(1000, 3, 0, 0, -1, -1, -1));
    EXPECT_FALSE(pm.hasRight(1000, 4, 0, 0, -1, -1, -1));
    EXPECT_FALSE(pm.hasRight(1000, 5, 0, 0, -1, -1, -1));
    EXPECT_FALSE(pm.hasRight(1000, 50, 0, 0, -1, -1, -1));
    EXPECT_FALSE(pm.hasRight(1000, -1, 0, 0, -1, -1, -1));
}

TEST_F(Rights, SecondLoadKeepsOptionsItDoesNotName) {
    ASSERT_TRUE(pm.loadFile(dir.write("second.xml",
                                      R"(<r><rightdetail type="1" optionid="5"><USER userid="0" property="1"/>)"
                                      R"(</rightdetail></r>)")));
    EXPECT_TRUE(pm.hasRight(1005, 5, 0, 0, -1, -1, -1));
    EXPECT_TRUE(pm.hasRight(1000, 1, 0, 0, -1, -1, -1));
    EXPECT_TRUE(pm.hasRight(1000, 2, 0, 0, 1002, 0, 0));
    EXPECT_EQ(pm.fileVersion, 12);  // no "version" element
}

TEST(RightsFile, MissingOrBrokenFile) {
    fakes::TempDir dir;
    CPermissionManagerEx pm;
    EXPECT_FALSE(pm.loadFile(dir.path() + "/absent.xml"));
    EXPECT_FALSE(pm.hasRight(1000, 1, 0, 0, -1, -1, -1));

    // Broken markup: failure, and the table stays as it was.
    ASSERT_TRUE(pm.loadFile(dir.write(
        "good.xml",
        R"(<r><rightdetail type="1" optionid="1"><USER userid="1" property="1"/></rightdetail><version/></r>)")));
    EXPECT_EQ(pm.fileVersion, 0);
    EXPECT_FALSE(pm.loadFile(dir.write("bad.xml", R"(<r><rightdetail type="1" optionid="2">)")));
    EXPECT_TRUE(pm.hasRight(1000, 1, 0, 0, -1, -1, -1));
    EXPECT_FALSE(pm.hasRight(1000, 2, 0, 0, -1, -1, -1));

    // A role index above 19 is a fault of the file: reported, the rest is read.
    EXPECT_FALSE(pm.loadFile(dir.write(
        "big.xml",
        R"(<r><rightdetail type="1" optionid="6"><USER userid="25" property="1"/><USER userid="1" property="1"/></rightdetail></r>)")));
    EXPECT_TRUE(pm.hasRight(1000, 6, 0, 0, -1, -1, -1));
}

}  // namespace
