#include "MachineInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace ac;

namespace {

struct FakeProbe : IMachineProbe {
    std::vector<NetAdapter> adapters;
    bool haveFallback = false;
    uint8_t fallback[6] = {};
    std::string host = "10.0.0.7";
    bool diskOk = true;
    std::string model = "Disk Model", serial = " ABC 123 ";
    uint64_t memBytes = 2048ull << 20;
    uint32_t load = 37;
    uint32_t signature = 0x6FB;
    std::string cpu = "Test CPU";
    bool displayOk = true, soundOk = true;
    std::vector<std::string> displays, sounds;

    bool Adapters(std::vector<NetAdapter>& out) override {
        out = adapters;
        return true;
    }
    bool FallbackAddress(uint8_t out[6]) override {
        if (haveFallback)
            std::memcpy(out, fallback, 6);
        return haveFallback;
    }
    std::string HostAddress() override { return host; }
    bool FirstDisk(std::string& m, std::string& s) override {
        if (!diskOk)
            return false;
        m = model;
        s = serial;
        return true;
    }
    bool Memory(uint64_t& total, uint32_t& l) override {
        total = memBytes;
        l = load;
        return true;
    }
    uint32_t ProcessorSignature() override { return signature; }
    std::string ProcessorName() override { return cpu; }
    bool DisplayDevices(std::vector<std::string>& out) override {
        out = displays;
        return displayOk;
    }
    bool SoundDevices(std::vector<std::string>& out) override {
        out = sounds;
        return soundOk;
    }
};

NetAdapter adapter(bool ethernet, const char* desc, uint8_t last) {
    NetAdapter a;
    a.ethernet = ethernet;
    a.description = desc;
    const uint8_t mac[6] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, last};
    std::memcpy(a.address, mac, 6);
    return a;
}

}  // namespace

TEST(MachineInfo, CardAddressComesFromTheFirstWiredPciCard) {
    struct Case {
        const char* name;
        std::vector<NetAdapter> adapters;
        bool fallback;
        std::string expected;
    };
    // clang-format off
    const Case cases[] = {
        {"wired PCI card", {adapter(false, "wlan0 (PCI)", 1), adapter(true, "eth0 (PCI)", 0xef)}, false,
         "00-1A-2B-3C-4D-EF"},
        {"no PCI card: the fallback", {adapter(true, "eth1 (USB)", 2)}, true, "02-00-00-00-00-09"},
        {"nothing at all", {}, false, "00-00-00-00-00-00"},
    };
    // clang-format on
    for (const Case& c : cases) {
        FakeProbe probe;
        probe.adapters = c.adapters;
        probe.haveFallback = c.fallback;
        probe.fallback[0] = 2;
        probe.fallback[5] = 9;
        CNetCardInfo info;
        info.Collect(probe);
        EXPECT_EQ(info.cardAddress, c.expected) << c.name;
        EXPECT_EQ(info.hostAddress, "10.0.0.7") << c.name;
    }
    FakeProbe noHost;
    noHost.host.clear();
    CNetCardInfo info;
    info.Collect(noHost);
    EXPECT_EQ(info.hostAddress, "");
}

TEST(MachineInfo, HardwareAndUsageLines) {
    FakeProbe probe;
    probe.displays = {"card A", "card B"};
    probe.sounds = {"HDA Intel", "Creative X-Fi", "kX Audio Driver", "SB creatibe"};
    CMachineInfo m;
    EXPECT_STREQ(BuildMachineReport(m, 0, probe), "cup:000006FB | hard:ABC123 | mem:2048 |");
    EXPECT_EQ(m.displayAdapters, "显卡1(card A)显卡2(card B)");
    // "Creative" with a v is no match; kX in any case and "creatibe" are.
    EXPECT_EQ(m.soundDevices, "Media3(kX Audio Driver)Media4(SB creatibe)");
    EXPECT_TRUE(m.soundCardFlag);
    EXPECT_STREQ(m.diskModel, "DiskModel");
    EXPECT_EQ(m.processorName, "Test CPU");
    EXPECT_EQ(m.memoryLoad, 37u);
    EXPECT_STREQ(BuildMachineReport(m, 1, probe), "cpu使用:0% | 内存使用:37%");
}

TEST(MachineInfo, FailedCollectionKeepsItsErrorTexts) {
    FakeProbe probe;
    probe.diskOk = false;
    probe.displayOk = false;
    probe.soundOk = false;
    CMachineInfo m;
    EXPECT_STREQ(BuildMachineReport(m, 0, probe), "cup:000006FB | hard: | mem:2048 |");
    EXPECT_EQ(m.displayAdapters, "获取显卡信息错误");
    EXPECT_EQ(m.soundDevices, "获取多媒体设备信息错误");
    EXPECT_FALSE(m.soundCardFlag);

    FakeProbe plain;
    plain.sounds = {"HDA Intel"};
    CMachineInfo n;
    BuildMachineReport(n, 0, plain);
    EXPECT_EQ(n.soundDevices, "集成声卡");
}

TEST(MachineInfo, TheSystemProbeAnswersWithoutCrashing) {
    CNetCardInfo info;
    info.Collect(SystemProbe());
    EXPECT_EQ(info.cardAddress.size(), 17u);
    CMachineInfo m;
    const std::string line = BuildMachineReport(m, 0, SystemProbe());
    EXPECT_EQ(line.rfind("cup:", 0), 0u);
    EXPECT_GT(m.memoryTotal, 0u);
}
