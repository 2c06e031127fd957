// Register access and the setters and getters that work on the same registers.
#include "SimDevice.h"

#include <cstdio>

namespace {

// Supply readings on a 2.5 V reference: the 3.3 V rail through a 1:2 divider,
// the 1.2 V core rail directly.
constexpr uint32_t kSupply3V3Reading = 2703;
constexpr uint32_t kSupply1V2Reading = 1966;
// Each refresh adds up to plus or minus 3 counts of random noise to each supply reading.
constexpr int kSupplyNoise = 3;

// The value is masked to its low byte, so 0x1FF prints as "0xFF". Eight bytes hold "0x", two
// digits and the terminator.
std::string Hex2(unsigned n) {
    char szText[8];
    std::snprintf(szText, sizeof(szText), "0x%02X", n & 0xFFu);
    return szText;
}

// A field of nBytes consecutive registers from nAddress, reached by a setter and a getter. nMax is
// both the setter's upper bound and the mask FieldValue applies.
struct ValueField {
    bool bReading; // an A to D channel: read-only, no setter
    TorvFn setter;
    TorvFn getter;
    int nAddress;
    int nBytes;
    uint32_t nMax; // 0: any 32-bit value
    const char* szName;
};

// SetValue searches this table by setter and GetValue by getter. The A to D entries name their
// getter as setter too, but bReading keeps SetValue from matching them.
constexpr ValueField kValueFields[] = {
    {false, TorvFn::TORVSetPixelClockDivider, TorvFn::TORVGetPixelClockDivider, Reg::ClockDivider,
     2, kClockDividerMax, "Pixel clock divider"},
    {false, TorvFn::TORVSetExposureTime, TorvFn::TORVGetExposureTime, Reg::IntegrationTime, 4, 0,
     "Integration time (us)"},
    {false, TorvFn::TORVSetDtoAConverter, TorvFn::TORVGetDtoAConverter, Reg::DtoAConverter, 2,
     kDtoAMax, "D to A converter"},
    {false, TorvFn::TORVSetDigitalPotentiometer1, TorvFn::TORVGetDigitalPotentiometer1,
     Reg::Potentiometer1, 2, kPotentiometerMax, "Digital potentiometer 1"},
    {false, TorvFn::TORVSetDigitalPotentiometer2, TorvFn::TORVGetDigitalPotentiometer2,
     Reg::Potentiometer2, 2, kPotentiometerMax, "Digital potentiometer 2"},
    {true, TorvFn::TORVGetAtoDChannel0, TorvFn::TORVGetAtoDChannel0, Reg::AdcChannel0, 2, kAdcMax,
     "A to D channel 0"},
    {true, TorvFn::TORVGetAtoDChannel1, TorvFn::TORVGetAtoDChannel1, Reg::AdcChannel1, 2, kAdcMax,
     "A to D channel 1"},
    {true, TorvFn::TORVGetAtoDChannel2, TorvFn::TORVGetAtoDChannel2, Reg::AdcChannel2, 2, kAdcMax,
     "A to D channel 2"},
};

struct ModeField {
    ModeBit bit;
    const char* szName;
    const char* szOff;
    const char* szOn;
};

// CommitRegisters walks this table and logs each mode bit that changed, using the off or on
// wording.
constexpr ModeField kModeFields[] = {
    {kPixels512, "Pixel mode", "256 pixels", "512 pixels"},
    {kHighSpeed, "Interface speed", "normal", "high"},
    {kParallel, "Interface style", "sequential", "parallel"},
    {kMuxInverted, "Mux control", "normal", "inverted"},
    {kHighGain, "Gain", "low", "high"},
};

// The stored value is masked with nMax, so only the bits nMax has set are kept. With an nMax of
// 0x3FF, for example, a stored 0x1234 reads as 0x234.
uint32_t FieldValue(const CRegisterFile& registers, const ValueField& field) {
    const uint32_t nValue = registers.Value(field.nAddress, field.nBytes);
    return field.nMax == 0 ? nValue : nValue & field.nMax;
}

} // namespace

// This is called before registers are read so they show the present line count, temperature,
// supply readings and status. The line counter keeps only the low 32 bits of m_nProduced, and the
// dropped-line count stops at 0xFFFF, so 70000 dropped reads as 65535.
void CSimDevice::RefreshLiveRegisters() {
    std::uniform_int_distribution<int> noise(-kSupplyNoise, kSupplyNoise);
    m_registers.SetValue(Reg::LineCounter, 4, static_cast<uint32_t>(m_nProduced));
    m_registers.SetValue(Reg::AdcChannel0, 2, AdcReadingForCelsius(m_thermal.Celsius()));
    m_registers.SetValue(Reg::AdcChannel1, 2,
                         static_cast<uint32_t>(kSupply3V3Reading + noise(m_random)));
    m_registers.SetValue(Reg::AdcChannel2, 2,
                         static_cast<uint32_t>(kSupply1V2Reading + noise(m_random)));
    m_registers.SetByte(Reg::Status,
                        static_cast<uint8_t>((m_bCapturing ? kStatusCapturing : 0) |
                                             (m_file.bActive ? kStatusCaptureToFile : 0) |
                                             (m_nDropped != 0 ? kStatusLinesDropped : 0)));
    m_registers.SetValue(Reg::DroppedLines, 2,
                         static_cast<uint32_t>(std::min<uint64_t>(m_nDropped, 0xFFFF)));
}

bool CSimDevice::NeedRegisterRange(TorvFn fn, const uint8_t* pData, int nCount, int nAddress) {
    if (!NeedOpen(fn))
        return false;
    // A write that ends beyond 0xFF is refused as a whole. For example, address 0xF0 with 17 bytes
    // gives 17 > 16.
    if (pData == nullptr || nCount < 1 || nCount > 256 - nAddress)
        return Refuse(fn, "registers " + Hex2(nAddress) + " + " + std::to_string(nCount) +
                              " lie outside 0x00-0xFF");
    return true;
}

bool CSimDevice::ReadRegisters(uint8_t* pData, int nCount, int nAddress) {
    const auto lock = Lock();
    constexpr TorvFn fn = TorvFn::TORVGetRegisters;
    if (!NeedRegisterRange(fn, pData, nCount, nAddress))
        return false;
    // The catch-up comes first so that the line counter and status include the lines due up to
    // now.
    CatchUp(m_time.Now());
    RefreshLiveRegisters();
    for (int i = 0; i < nCount; ++i)
        pData[i] = m_registers.Byte(nAddress + i);
    return true;
}

bool CSimDevice::WriteRegisters(const uint8_t* pData, int nCount, int nAddress) {
    const auto lock = Lock();
    constexpr TorvFn fn = TorvFn::TORVSetRegisters;
    if (!NeedRegisterRange(fn, pData, nCount, nAddress))
        return false;
    const SimTime now = m_time.Now();
    CatchUp(now);
    // The copy lets CommitRegisters compare old and new values after the write.
    const CRegisterFile before = m_registers;
    for (int i = 0; i < nCount; ++i) {
        const int nRegister = nAddress + i;
        // Read-only registers are skipped one by one. The remaining bytes still apply and the call
        // still succeeds.
        if (CRegisterFile::IsReadOnly(nRegister)) {
            Log("Register " + Hex2(nRegister) + " is read-only; write ignored");
            continue;
        }
        m_registers.SetByte(nRegister, pData[i]);
        Log("Register " + Hex2(nRegister) + " := " + Hex2(pData[i]));
    }
    CommitRegisters(now, before);
    return true;
}

// One bit of one register, from a setter that takes 0 or 1.
bool CSimDevice::SetRegisterBit(TorvFn fn, int nRegister, uint8_t nMask, int nValue) {
    const auto lock = Lock();
    if (!NeedOpen(fn))
        return false;
    if (nValue != 0 && nValue != 1)
        return Refuse(fn, "takes 0 or 1, not " + std::to_string(nValue));
    const SimTime now = m_time.Now();
    CatchUp(now);
    const CRegisterFile before = m_registers;
    const uint8_t nByte = m_registers.Byte(nRegister);
    // Only the bits in nMask change; the rest of the register is kept.
    m_registers.SetByte(nRegister,
                        static_cast<uint8_t>(nValue == 1 ? (nByte | nMask) : (nByte & ~nMask)));
    CommitRegisters(now, before);
    return true;
}

bool CSimDevice::SetModeFlag(TorvFn fn, ModeBit bit, int nValue) {
    return SetRegisterBit(fn, Reg::Mode, bit, nValue);
}

bool CSimDevice::SetPatternGenerator(int nValue) {
    return SetRegisterBit(TorvFn::TORVSetPatternGenerator, Reg::PatternGenerator, 0x01, nValue);
}

bool CSimDevice::SetValue(TorvFn fn, int nValue) {
    const auto lock = Lock();
    if (!NeedOpen(fn))
        return false;
    for (const ValueField& field : kValueFields) {
        if (field.bReading || field.setter != fn)
            continue;
        // Range is checked only for fields with a maximum; the integration time takes any value.
        if (field.nMax != 0 && (nValue < 0 || static_cast<uint32_t>(nValue) > field.nMax))
            return Refuse(fn, std::to_string(nValue) + " is outside 0 to " +
                                  std::to_string(field.nMax));
        const SimTime now = m_time.Now();
        CatchUp(now);
        const CRegisterFile before = m_registers;
        // The clock divider is written through the register file's own setter rather than merged
        // here.
        if (field.nAddress == Reg::ClockDivider)
            m_registers.SetClockDivider(static_cast<uint32_t>(nValue));
        else
            // The bits above a field's width stay as they were.
            m_registers.SetValue(
                field.nAddress, field.nBytes,
                field.nMax == 0 ? static_cast<uint32_t>(nValue)
                                : (m_registers.Value(field.nAddress, field.nBytes) & ~field.nMax) |
                                      static_cast<uint32_t>(nValue));
        CommitRegisters(now, before);
        return true;
    }
    return Refuse(fn, "not a value setter");
}

bool CSimDevice::GetValue(TorvFn fn, int& nValue) {
    const auto lock = Lock();
    if (!NeedOpen(fn))
        return false;
    // The live registers are refreshed so that A to D readings, the line counter and similar
    // fields are current when read.
    CatchUp(m_time.Now());
    RefreshLiveRegisters();
    for (const ValueField& field : kValueFields) {
        if (field.getter == fn) {
            nValue = static_cast<int>(FieldValue(m_registers, field));
            return true;
        }
    }
    return Refuse(fn, "not a value getter");
}

// Every change between before and now is logged by name, and then the line clock is retimed if the
// period changed.
void CSimDevice::CommitRegisters(SimTime now, const CRegisterFile& before) {
    for (const ModeField& mode : kModeFields)
        if (before.ModeFlag(mode.bit) != m_registers.ModeFlag(mode.bit))
            Log(std::string(mode.szName) + ": " +
                (m_registers.ModeFlag(mode.bit) ? mode.szOn : mode.szOff));
    if (before.PatternGeneratorOn() != m_registers.PatternGeneratorOn())
        Log(std::string("Pattern generator ") + (m_registers.PatternGeneratorOn() ? "on" : "off"));
    if (before.BenchLightPercent() != m_registers.BenchLightPercent())
        Log("Bench light: " + std::to_string(m_registers.BenchLightPercent()) + " %");
    for (const ValueField& field : kValueFields)
        if (!field.bReading && FieldValue(before, field) != FieldValue(m_registers, field))
            Log(std::string(field.szName) + ": " + std::to_string(FieldValue(m_registers, field)));

    // Lines already due were made with the old settings (CatchUp); the new
    // timing counts from now, or, while the sensor runs, from when the queue
    // has been sized for it (lines due meanwhile keep the old timing).
    const double dPeriodNs = LinePeriodNs();
    // If the period is unchanged, the line clock keeps its phase and no lines are retimed.
    if (dPeriodNs != m_lineClock.PeriodNs()) {
        const bool bRunning = SensorRunning();
        if (bRunning) {
            PrepareQueue();
            // PrepareQueue can take time, so now is read again to count the new timing from when
            // the queue is ready.
            now = m_time.Now();
        }
        m_lineClock.Retime(now, dPeriodNs);
        if (bRunning)
            Log("Line timing now: " + DescribeTiming());
    }
}
