// The scripted fake acting as a sensor that keeps what it is set to: the mode
// setters move register 0x01's bits, each value setter becomes what its getter
// answers and what its status registers hold. A setting can be refused, or
// kept otherwise than it was set.
#pragma once

#include "FakeTorv.h"

#include <map>
#include <string>

class CSensorOnFake {
public:
    explicit CSensorOnFake(CFakeTorv& fake) : m_fake(fake) {
        m_fake.m_onCall = [this](const std::string& strCall) { Follow(strCall); };
    }
    ~CSensorOnFake() { m_fake.m_onCall = nullptr; }

    // The device takes nValue when asked for strSetter(anything).
    void Keep(const std::string& strSetter, int nValue) { m_kept[strSetter] = nValue; }
    void Refuse(const std::string& strSetter) {
        m_refused[strSetter] = true;
        m_fake.SetDefault(strSetter, FakeReply::Fail());
    }

private:
    void Follow(const std::string& strCall) {
        const size_t nOpen = strCall.find('(');
        const std::string strName = strCall.substr(0, nOpen);
        if (!strName.starts_with("TORVSet") || strName == "TORVSetRegisters" ||
            m_refused.contains(strName))
            return;
        int nValue = std::stoi(strCall.substr(nOpen + 1));
        if (const auto it = m_kept.find(strName); it != m_kept.end())
            nValue = it->second;
        if (const auto bit = kModeBits.find(strName); bit != kModeBits.end()) {
            uint8_t& nModes = m_fake.m_registers[0x01];
            nModes =
                static_cast<uint8_t>(nValue != 0 ? nModes | bit->second : nModes & ~bit->second);
            return;
        }
        m_fake.SetDefault("TORVGet" + strName.substr(7), FakeReply::Value(nValue));
        if (const auto field = kValueRegisters.find(strName); field != kValueRegisters.end())
            for (int i = 0; i < field->second.second; ++i)
                m_fake.m_registers[field->second.first + i] =
                    static_cast<uint8_t>(static_cast<uint32_t>(nValue) >> (8 * i));
    }

    inline static const std::map<std::string, uint8_t> kModeBits = {{"TORVSetPixelMode", 0x01},
                                                                    {"TORVSetInterfaceSpeed", 0x02},
                                                                    {"TORVSetInterfaceStyle", 0x04},
                                                                    {"TORVSetMuxControl", 0x08},
                                                                    {"TORVSetGain", 0x10}};
    // Where each value lies in the status registers: address, bytes.
    inline static const std::map<std::string, std::pair<int, int>> kValueRegisters = {
        {"TORVSetPixelClockDivider", {0x02, 2}},
        {"TORVSetExposureTime", {0x04, 4}},
        {"TORVSetDtoAConverter", {0x14, 2}},
        {"TORVSetDigitalPotentiometer1", {0x16, 2}},
        {"TORVSetDigitalPotentiometer2", {0x18, 2}}};
    CFakeTorv& m_fake;
    std::map<std::string, int> m_kept;
    std::map<std::string, bool> m_refused;
};
