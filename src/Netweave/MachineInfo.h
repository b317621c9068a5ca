// What the plug-in tells the servers and the main program about the machine:
// the network card's address and the host's IP address, a hardware summary
// and a usage line. The facts come from a probe, so that they can be given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ac {

struct NetAdapter {
    bool ethernet = false;    // a wired Ethernet card
    std::string description;  // names the bus ("PCI", "USB", ...) the card sits on
    uint8_t address[6] = {};
};

class IMachineProbe {
public:
    virtual ~IMachineProbe() = default;
    // The network cards; false when the list cannot be had.
    virtual bool Adapters(std::vector<NetAdapter>& out) = 0;
    // The hardware address of the first other interface that has one (the
    // fallback when no wired PCI card is listed); false when there is none.
    virtual bool FallbackAddress(uint8_t out[6]) = 0;
    // The host's first IPv4 address in dotted decimal; empty when the host
    // name or its address cannot be looked up.
    virtual std::string HostAddress() = 0;
    // Model and serial of the first disk; false when it cannot be read.
    virtual bool FirstDisk(std::string& model, std::string& serial) = 0;
    virtual bool Memory(uint64_t& totalBytes, uint32_t& loadPercent) = 0;
    virtual uint32_t ProcessorSignature() = 0;
    virtual std::string ProcessorName() = 0;
    // Device descriptions; false when the device list cannot be had.
    virtual bool DisplayDevices(std::vector<std::string>& out) = 0;
    virtual bool SoundDevices(std::vector<std::string>& out) = 0;
};

// The probe of this system (/sys, /proc, cpuid, getifaddrs).
IMachineProbe& SystemProbe();
// The probe that the function-static objects use (SystemProbe unless set).
void SetMachineProbe(IMachineProbe* probe);
IMachineProbe& MachineProbe();

class CNetCardInfo {
public:
    CNetCardInfo() = default;
    virtual ~CNetCardInfo() = default;
    // The single object; the first call collects both addresses.
    static CNetCardInfo& GetInstance();

    void Collect(IMachineProbe& probe);

    std::string spare;
    std::string cardAddress;  // "XX-XX-XX-XX-XX-XX" or "00-00-00-00-00-00"
    std::string hostAddress;
};

struct CMachineInfo {
    uint32_t processorSignature = 0;
    std::string processorName;
    uint8_t processorUsage = 0;
    uint8_t spareUsage = 0;
    uint32_t memoryTotal = 0;  // MiB
    uint32_t memoryLoad = 0;   // percent
    uint8_t spare = 0;
    char diskModel[64] = {};
    char diskSerial[64] = {};
    std::string displayAdapters;
    std::string soundDevices;
    char report[1024] = {};
    bool soundCardFlag = false;
};

// The single machine object, made empty on the first call.
CMachineInfo& GetMachineInfo();

// Mode 0 collects everything and returns the hardware line; any other mode
// returns the usage line. Both are written into the report field.
const char* BuildMachineReport(CMachineInfo& machine, int mode, IMachineProbe& probe);
const char* BuildMachineReport(CMachineInfo& machine, int mode);

}  // namespace ac
