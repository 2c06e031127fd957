// The FPGA's 256 byte registers. The first 48 hold the sensor's settings and its
// live readings; multi-byte values are stored low byte first.
#pragma once

#include <array>
#include <cstdint>

namespace Reg {
enum : uint8_t {
    FirmwareRevision = 0x00, // read-only, major in the high nibble
    Mode = 0x01,             // ModeBit flags
    ClockDivider = 0x02,     // 9 bits over 0x02 and bit 0 of 0x03
    IntegrationTime = 0x04,  // 32 bits, microseconds
    LineCounter = 0x08,      // read-only, 32 bits: lines produced since open
    AdcChannel0 = 0x0C,      // read-only, 12 bits: sensor temperature
    AdcChannel1 = 0x0E,      // read-only, 12 bits: 3.3 V supply through 1:2
    AdcChannel2 = 0x10,      // read-only, 12 bits: 1.2 V core supply
    PatternGenerator = 0x12, // bit 0
    Status = 0x13,           // read-only, StatusBit flags
    DtoAConverter = 0x14,    // 12 bits: sensor dark level offset
    Potentiometer1 = 0x16,   // 10 bits
    Potentiometer2 = 0x18,   // 10 bits
    DroppedLines = 0x1A,     // read-only, 16 bits, saturating
    FirmwareDate = 0x1C,     // read-only, 32 bits BCD yyyymmdd
    BenchLight = 0x40,       // the simulator's own: the scene's light in percent
};
}

enum ModeBit : uint8_t {
    kPixels512 = 0x01,
    kHighSpeed = 0x02,
    kParallel = 0x04,
    kMuxInverted = 0x08,
    kHighGain = 0x10,
};

enum StatusBit : uint8_t {
    kStatusCapturing = 0x01,
    kStatusCaptureToFile = 0x02,
    kStatusLinesDropped = 0x04,
};

inline constexpr uint32_t kClockDividerMax = 0x1FF;
inline constexpr uint32_t kDtoAMax = 0xFFF;
inline constexpr uint32_t kPotentiometerMax = 0x3FF;
inline constexpr uint32_t kAdcMax = 0xFFF;

class CRegisterFile {
public:
    CRegisterFile() { Reset(); }

    // Power-up values: 512 pixels, divider 10, integration 825 us, mid-scale
    // converter and potentiometers, pattern generator off, bench light 100 %.
    void Reset();

    static bool IsReadOnly(int nAddress);

    uint8_t Byte(int nAddress) const { return m_bytes[nAddress & 0xFF]; }
    void SetByte(int nAddress, uint8_t nValue) { m_bytes[nAddress & 0xFF] = nValue; }

    uint32_t Value(int nAddress, int nBytes) const;
    void SetValue(int nAddress, int nBytes, uint32_t nValue);

    bool ModeFlag(ModeBit bit) const { return (m_bytes[Reg::Mode] & bit) != 0; }
    int PixelCount() const { return ModeFlag(kPixels512) ? 512 : 256; }
    uint32_t ClockDivider() const { return Value(Reg::ClockDivider, 2) & kClockDividerMax; }
    // Keeps the other bits of 0x03.
    void SetClockDivider(uint32_t nDivider);
    uint32_t IntegrationTime() const { return Value(Reg::IntegrationTime, 4); }
    bool PatternGeneratorOn() const { return (m_bytes[Reg::PatternGenerator] & 1) != 0; }
    uint32_t DtoAConverter() const { return Value(Reg::DtoAConverter, 2) & kDtoAMax; }
    uint32_t Potentiometer1() const { return Value(Reg::Potentiometer1, 2) & kPotentiometerMax; }
    uint32_t Potentiometer2() const { return Value(Reg::Potentiometer2, 2) & kPotentiometerMax; }
    uint32_t BenchLightPercent() const { return m_bytes[Reg::BenchLight]; }

private:
    std::array<uint8_t, 256> m_bytes{};
};
