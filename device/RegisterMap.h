// The device's FPGA registers as the program knows them: where each setting
// lives, what each bit of the modes register means, and a register's address
// or byte as text both ways. Everything that reads or writes a register by
// number takes it from here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Registers 0x00 to 0x2F hold the device's state; the extra registers a
// settings file may keep start after them.
inline constexpr int STATUS_REGISTER_COUNT = 48;

// Register 0x01: the sensor's modes, one bit each.
inline constexpr uint8_t MODES_REGISTER = 0x01;

// One bit of the modes register: the setting it holds (its key in settings
// files and JSON), and what the bit clear and set mean.
struct ModeBit {
    const char* szKey;
    uint8_t nMask;
    const char* const names[2]; // clear, set
};
inline constexpr ModeBit PIXEL_MODE_BIT{"pixel_mode", 0x01, {"256", "512"}};
inline constexpr ModeBit INTERFACE_SPEED_BIT{"interface_speed", 0x02, {"normal", "high"}};
inline constexpr ModeBit INTERFACE_STYLE_BIT{"interface_style", 0x04, {"sequential", "parallel"}};
inline constexpr ModeBit MUX_CONTROL_BIT{"mux_control", 0x08, {"normal", "inverted"}};
inline constexpr ModeBit GAIN_BIT{"gain", 0x10, {"low", "high"}};

// 0 or 1: the bit's state in the modes register's value.
constexpr int ModeOf(uint8_t nModes, const ModeBit& bit) {
    return (nModes & bit.nMask) != 0 ? 1 : 0;
}

// A value held in consecutive registers, low byte first, masked to its width.
struct RegisterValue {
    uint8_t nAddress;
    int nBytes;
    uint32_t nMask;
};
inline constexpr RegisterValue PIXEL_CLOCK_DIVIDER_VALUE{0x02, 2, 0x1FF};
inline constexpr RegisterValue INTEGRATION_TIME_VALUE{0x04, 4, 0xFFFFFFFF};
inline constexpr RegisterValue ADC_CHANNEL_0_VALUE{0x0C, 2, 0xFFF};
inline constexpr RegisterValue ADC_CHANNEL_1_VALUE{0x0E, 2, 0xFFF};
inline constexpr RegisterValue ADC_CHANNEL_2_VALUE{0x10, 2, 0xFFF};
inline constexpr RegisterValue PATTERN_GENERATOR_VALUE{0x12, 1, 0x1};
inline constexpr RegisterValue DTOA_CONVERTER_VALUE{0x14, 2, 0xFFF};
inline constexpr RegisterValue POTENTIOMETER_1_VALUE{0x16, 2, 0x3FF};
inline constexpr RegisterValue POTENTIOMETER_2_VALUE{0x18, 2, 0x3FF};

// The value from registers read from address 0 on (at least the value's last
// address plus one of them).
uint32_t ValueOf(const uint8_t* pRegs, const RegisterValue& value);

// "4A": a register's address or byte as the panel and the dump show it.
std::string FormatRegisterByte(uint8_t nValue);
// "0x4A": the form registers take in settings files and the journal.
std::string FormatHexByte(uint8_t nValue);

// A register address or data byte as the operator typed it: hexadecimal
// digits, with or without "0x", blanks around them allowed, worth 00 to FF.
// Anything else ("zz", "1ff", "-1", empty) is nothing, so that a typo reaches
// no register.
std::optional<uint8_t> ParseRegisterByte(std::string_view text);
std::optional<uint8_t> ParseRegisterByte(std::wstring_view text);
