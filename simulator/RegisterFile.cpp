/*
 * Holds the register bytes, sets their power-up values, and reads or writes multi-byte values low
 * byte first.
 */
#include "RegisterFile.h"

namespace {
constexpr uint8_t kFirmwareRevision = 0x23;       // 2.3
constexpr uint32_t kFirmwareDateBcd = 0x20240315; // 2024-03-15
constexpr uint8_t kBenchLightFull = 100;          // percent
} // namespace

void CRegisterFile::Reset() {
    // Every byte not set below, the pattern generator and status among them, starts at 0.
    m_bytes.fill(0);
    m_bytes[Reg::FirmwareRevision] = kFirmwareRevision;
    m_bytes[Reg::Mode] = kPixels512;
    SetValue(Reg::ClockDivider, 2, 10);
    SetValue(Reg::IntegrationTime, 4, 825);
    SetValue(Reg::DtoAConverter, 2, 0x200);
    SetValue(Reg::Potentiometer1, 2, 0x200);
    SetValue(Reg::Potentiometer2, 2, 0x200);
    SetValue(Reg::FirmwareDate, 4, kFirmwareDateBcd);
    m_bytes[Reg::BenchLight] = kBenchLightFull;
}

bool CRegisterFile::IsReadOnly(int nAddress) {
    // Covers 0x08 to 0x11 (the line counter and ADC channels) and 0x1A to 0x1F (dropped lines and
    // firmware date).
    return nAddress == Reg::FirmwareRevision ||
           (nAddress >= Reg::LineCounter && nAddress < Reg::PatternGenerator) ||
           nAddress == Reg::Status ||
           (nAddress >= Reg::DroppedLines && nAddress < Reg::FirmwareDate + 4);
}

uint32_t CRegisterFile::Value(int nAddress, int nBytes) const {
    uint32_t nValue = 0;
    for (int i = nBytes - 1; i >= 0; --i)
        nValue = (nValue << 8) | m_bytes[(nAddress + i) & 0xFF];
    return nValue;
}

void CRegisterFile::SetValue(int nAddress, int nBytes, uint32_t nValue) {
    for (int i = 0; i < nBytes; ++i)
        m_bytes[(nAddress + i) & 0xFF] = static_cast<uint8_t>(nValue >> (8 * i));
}

void CRegisterFile::SetClockDivider(uint32_t nDivider) {
    m_bytes[Reg::ClockDivider] = static_cast<uint8_t>(nDivider);
    // Example: 500 (0x1F4) writes 0xF4 to 0x02 and sets bit 0 of 0x03; bits above 8 are dropped.
    m_bytes[Reg::ClockDivider + 1] =
        static_cast<uint8_t>((m_bytes[Reg::ClockDivider + 1] & 0xFE) | ((nDivider >> 8) & 1));
}
