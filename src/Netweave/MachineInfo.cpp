#include "MachineInfo.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include <arpa/inet.h>
#include <dirent.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netpacket/packet.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace ac {

namespace {

bool readFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

std::string firstLine(const std::string& path) {
    std::string text;
    if (!readFile(path, text))
        return std::string();
    const size_t nl = text.find('\n');
    return nl == std::string::npos ? text : text.substr(0, nl);
}

bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

std::vector<std::string> listDir(const std::string& path, bool* ok = nullptr) {
    std::vector<std::string> names;
    DIR* d = ::opendir(path.c_str());
    if (ok)
        *ok = d != nullptr;
    if (!d)
        return names;
    while (dirent* e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        names.emplace_back(e->d_name);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool parseMac(const std::string& text, uint8_t out[6]) {
    unsigned v[6];
    if (std::sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
        return false;
    bool any = false;
    for (int i = 0; i < 6; ++i) {
        out[i] = static_cast<uint8_t>(v[i]);
        any = any || out[i];
    }
    return any;
}

std::string squeeze(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != 0 && c != '\n' && c != '\r' && c != '\t')
            out += c;
    return out;
}

class LinuxProbe : public IMachineProbe {
public:
    bool Adapters(std::vector<NetAdapter>& out) override {
        bool ok = false;
        for (const std::string& name : listDir("/sys/class/net", &ok)) {
            const std::string base = "/sys/class/net/" + name;
            NetAdapter a;
            // Type 1 is Ethernet framing; wireless cards carry a "wireless" folder.
            a.ethernet = squeeze(firstLine(base + "/type")) == "1" && !exists(base + "/wireless");
            char link[512];
            const ssize_t n = ::readlink((base + "/device/subsystem").c_str(), link, sizeof(link) - 1);
            std::string bus = "virtual";
            if (n > 0) {
                link[n] = 0;
                const char* slash = std::strrchr(link, '/');
                bus = slash ? slash + 1 : link;
            }
            std::transform(bus.begin(), bus.end(), bus.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            a.description = name + " (" + bus + ")";
            if (!parseMac(firstLine(base + "/address"), a.address))
                continue;
            out.push_back(a);
        }
        return ok;
    }

    bool FallbackAddress(uint8_t out[6]) override {
        ifaddrs* list = nullptr;
        if (::getifaddrs(&list) != 0)
            return false;
        bool found = false;
        for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
            if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET)
                continue;
            if (i->ifa_flags & IFF_LOOPBACK)
                continue;
            const sockaddr_ll* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
            if (ll->sll_halen != 6)
                continue;
            bool any = false;
            for (int k = 0; k < 6; ++k)
                any = any || ll->sll_addr[k];
            if (!any)
                continue;
            std::memcpy(out, ll->sll_addr, 6);
            found = true;
        }
        ::freeifaddrs(list);
        return found;
    }

    std::string HostAddress() override {
        char name[51] = {};
        if (::gethostname(name, sizeof(name) - 1) != 0)
            return std::string();
        addrinfo hints{};
        hints.ai_family = AF_INET;
        addrinfo* res = nullptr;
        if (::getaddrinfo(name, nullptr, &hints, &res) != 0 || !res)
            return std::string();
        char text[INET_ADDRSTRLEN] = {};
        const sockaddr_in* in = reinterpret_cast<const sockaddr_in*>(res->ai_addr);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof(text));
        ::freeaddrinfo(res);
        return text;
    }

    bool FirstDisk(std::string& model, std::string& serial) override {
        for (const std::string& name : listDir("/sys/block")) {
            if (name.rfind("loop", 0) == 0 || name.rfind("ram", 0) == 0 || name.rfind("zram", 0) == 0 ||
                name.rfind("dm-", 0) == 0 || name.rfind("sr", 0) == 0 || name.rfind("md", 0) == 0)
                continue;
            const std::string dev = "/sys/block/" + name + "/device";
            if (!exists(dev))
                continue;
            model = squeeze(firstLine(dev + "/model"));
            serial = squeeze(firstLine(dev + "/serial"));
            return true;
        }
        return false;
    }

    bool Memory(uint64_t& totalBytes, uint32_t& loadPercent) override {
        std::ifstream in("/proc/meminfo");
        if (!in)
            return false;
        uint64_t totalKb = 0, availKb = 0;
        std::string key;
        uint64_t value;
        std::string unit;
        while (in >> key >> value) {
            std::getline(in, unit);
            if (key == "MemTotal:")
                totalKb = value;
            if (key == "MemAvailable:")
                availKb = value;
        }
        if (!totalKb)
            return false;
        totalBytes = totalKb * 1024;
        loadPercent = static_cast<uint32_t>((totalKb - std::min(availKb, totalKb)) * 100 / totalKb);
        return true;
    }

    uint32_t ProcessorSignature() override {
#if defined(__x86_64__) || defined(__i386__)
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (__get_cpuid(1, &a, &b, &c, &d))
            return a;
#endif
        return 0;
    }

    std::string ProcessorName() override {
        char brand[49] = {};
#if defined(__x86_64__) || defined(__i386__)
        unsigned regs[4];
        for (unsigned leaf = 0; leaf < 3; ++leaf) {
            if (!__get_cpuid(0x80000002u + leaf, &regs[0], &regs[1], &regs[2], &regs[3]))
                break;
            std::memcpy(brand + 16 * leaf, regs, 16);
        }
#endif
        return brand;
    }

    bool DisplayDevices(std::vector<std::string>& out) override {
        bool ok = false;
        for (const std::string& name : listDir("/sys/class/drm", &ok)) {
            // Cards only, not their connectors ("card0-HDMI-A-1").
            if (name.rfind("card", 0) != 0 || name.find('-') != std::string::npos)
                continue;
            std::string uevent, driver, id;
            readFile("/sys/class/drm/" + name + "/device/uevent", uevent);
            std::istringstream lines(uevent);
            std::string line;
            while (std::getline(lines, line)) {
                if (line.rfind("DRIVER=", 0) == 0)
                    driver = line.substr(7);
                if (line.rfind("PCI_ID=", 0) == 0)
                    id = line.substr(7);
            }
            std::string text = driver.empty() ? name : driver;
            if (!id.empty())
                text += " " + id;
            out.push_back(text);
        }
        return ok;
    }

    bool SoundDevices(std::vector<std::string>& out) override {
        std::string text;
        if (!readFile("/proc/asound/cards", text))
            return false;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            // " 0 [PCH            ]: HDA-Intel - HDA Intel PCH"
            const size_t colon = line.find("]:");
            if (colon == std::string::npos)
                continue;
            const size_t dash = line.find(" - ", colon);
            std::string desc = dash == std::string::npos ? line.substr(colon + 2) : line.substr(dash + 3);
            while (!desc.empty() && (desc.back() == ' ' || desc.back() == '\r'))
                desc.pop_back();
            out.push_back(desc);
        }
        return true;
    }
};

std::atomic<IMachineProbe*> g_probe{nullptr};

std::string formatAddress(const uint8_t a[6]) {
    char text[32];
    std::snprintf(text, sizeof(text), "%02X-%02X-%02X-%02X-%02X-%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    return text;
}

void setReport(CMachineInfo& m, const std::string& text) {
    std::memset(m.report, 0, sizeof(m.report));
    std::strncpy(m.report, text.c_str(), sizeof(m.report) - 1);
}

void copyField(char* field, size_t size, const std::string& value) {
    std::memset(field, 0, size);
    std::strncpy(field, value.c_str(), size - 1);
}

}  // namespace

IMachineProbe& SystemProbe() {
    static LinuxProbe probe;
    return probe;
}

void SetMachineProbe(IMachineProbe* probe) { g_probe.store(probe); }

IMachineProbe& MachineProbe() {
    IMachineProbe* p = g_probe.load();
    return p ? *p : SystemProbe();
}

CNetCardInfo& CNetCardInfo::GetInstance() {
    static CNetCardInfo* info = [] {
        static CNetCardInfo made;
        made.Collect(MachineProbe());
        return &made;
    }();
    return *info;
}

void CNetCardInfo::Collect(IMachineProbe& probe) {
    cardAddress.clear();
    std::vector<NetAdapter> adapters;
    if (probe.Adapters(adapters)) {
        for (const NetAdapter& a : adapters) {
            if (a.ethernet && a.description.find("PCI") != std::string::npos) {
                cardAddress = formatAddress(a.address);
                break;
            }
        }
    }
    if (cardAddress.empty()) {
        uint8_t mac[6];
        if (probe.FallbackAddress(mac))
            cardAddress = formatAddress(mac);
    }
    if (cardAddress.size() != 17)
        cardAddress = "00-00-00-00-00-00";
    hostAddress = probe.HostAddress();
}

CMachineInfo& GetMachineInfo() {
    static CMachineInfo machine;
    return machine;
}

const char* BuildMachineReport(CMachineInfo& m, int mode, IMachineProbe& probe) {
    char line[1024];
    if (mode != 0) {
        std::snprintf(line, sizeof(line), "cpu使用:%d%% | 内存使用:%d%%", m.processorUsage, m.memoryLoad);
        setReport(m, line);
        return m.report;
    }
    std::string model, serial;
    if (probe.FirstDisk(model, serial)) {
        copyField(m.diskModel, sizeof(m.diskModel), squeeze(model));
        copyField(m.diskSerial, sizeof(m.diskSerial), squeeze(serial));
    }
    uint64_t total = 0;
    uint32_t load = 0;
    if (probe.Memory(total, load)) {
        m.memoryTotal = static_cast<uint32_t>(total >> 20);
        m.memoryLoad = load;
    }
    m.processorSignature = probe.ProcessorSignature();
    m.processorName = probe.ProcessorName();

    std::vector<std::string> displays;
    if (probe.DisplayDevices(displays)) {
        m.displayAdapters.clear();
        char head[32];
        for (size_t i = 0; i < displays.size(); ++i) {
            std::snprintf(head, sizeof(head), "显卡%d(", static_cast<int>(i + 1));
            m.displayAdapters += head + displays[i] + ")";
        }
    } else {
        m.displayAdapters = "获取显卡信息错误";
    }

    std::vector<std::string> sounds;
    m.soundCardFlag = false;
    if (probe.SoundDevices(sounds)) {
        m.soundDevices.clear();
        char head[32];
        for (size_t i = 0; i < sounds.size(); ++i) {
            std::string lower = sounds[i];
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (lower.find("kx") == std::string::npos && lower.find("creatibe") == std::string::npos)
                continue;
            m.soundCardFlag = true;
            std::snprintf(head, sizeof(head), "Media%d(", static_cast<int>(i + 1));
            m.soundDevices += head + sounds[i] + ")";
        }
        if (!m.soundCardFlag)
            m.soundDevices = "集成声卡";
    } else {
        m.soundDevices = "获取多媒体设备信息错误";
    }

    std::snprintf(line, sizeof(line), "cup:%08X | hard:%s | mem:%d |", m.processorSignature, m.diskSerial,
                  static_cast<int>(m.memoryTotal));
    setReport(m, line);
    return m.report;
}

const char* BuildMachineReport(CMachineInfo& machine, int mode) {
    return BuildMachineReport(machine, mode, MachineProbe());
}

}  // namespace ac
