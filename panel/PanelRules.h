// The control panel's rules that need no window: how the device's first 48
// registers decode, the dump text, the rendering time rule and the temperature
// of A to D channel 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

inline constexpr int STATUS_REGISTER_COUNT = 48; // registers 0x00 to 0x2F

// The device's state as the first 48 registers tell it.
struct DecodedStatus {
    int nPixelMode = 0;            // register 0x01 bit 0: 0 = 256, 1 = 512 pixels
    int nInterfaceSpeed = 0;       // bit 1: 0 = normal, 1 = high
    int nInterfaceStyle = 0;       // bit 2: 0 = sequential, 1 = parallel
    int nMuxControl = 0;           // bit 3: 0 = normal, 1 = inverted
    int nGain = 0;                 // bit 4: 0 = low, 1 = high
    int nPixelClockDivider = 0;    // 0x02, 0x03: 9 bits
    uint32_t nIntegrationTime = 0; // 0x04 to 0x07: 32 bits
    int nAdcChannel0 = 0;          // 0x0C, 0x0D: 12 bits
    int nAdcChannel1 = 0;          // 0x0E, 0x0F: 12 bits
    int nAdcChannel2 = 0;          // 0x10, 0x11: 12 bits
    int bPatternGenerator = 0;     // 0x12 bit 0
    int nDtoAConverter = 0;        // 0x14, 0x15: 12 bits
    int nPotentiometer1 = 0;       // 0x16, 0x17: 10 bits
    int nPotentiometer2 = 0;       // 0x18, 0x19: 10 bits
};
DecodedStatus DecodeStatusRegisters(const uint8_t (&regs)[STATUS_REGISTER_COUNT]);

// A to D channel 0's 12-bit value from registers 0x0C (low) and 0x0D.
int AdcChannel0FromRegisters(uint8_t nLow, uint8_t nHigh);

// The dump of "Read All": the column header and the rule, then, when the
// registers could be read (pRegs not null), three rows of sixteen values.
std::wstring FormatRegisterDump(const uint8_t (*pRegs)[STATUS_REGISTER_COUNT]);

// "%02X" of a register value, for the data field after "Read".
std::wstring FormatRegisterByte(uint8_t nValue);

// A register address or data byte as the operator typed it: hexadecimal digits,
// with or without "0x", blanks around them allowed, worth 00 to FF. Anything
// else ("zz", "1ff", "-1", empty) is empty, so that a typo reaches no register.
std::optional<uint8_t> ParseRegisterByte(const std::wstring& strText);

// The temperature in degrees Celsius of the sensor on A to D channel 0, computed
// in double precision and kept as a float; empty where the reading is outside
// the formula (4399 and more, or below the formula's domain).
std::optional<float> TemperatureFromAdc(int nAdcChannel0);
// The temperature field's text: "%0.1f" in the C locale whatever the process's,
// or "---" when there is no temperature.
std::wstring FormatTemperature(std::optional<float> fTemperature);

// The rendering time as the field keeps it: 20 to 2000 ms in steps of 10.
int RenderingTimeRule(int nMs);
