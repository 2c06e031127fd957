// The control panel's rules that need no window: how the device's first 48
// registers decode, the dump text, the rendering time rule and the temperature
// field's text.
#pragma once

#include "RegisterMap.h"
#include "Thermistor.h"

#include <cstdint>
#include <optional>
#include <string>

// The device's state as the first 48 registers tell it.
struct DecodedStatus {
    int nPixelMode = 0; // the modes register's bits
    int nInterfaceSpeed = 0;
    int nInterfaceStyle = 0;
    int nMuxControl = 0;
    int nGain = 0;
    int nPixelClockDivider = 0;
    uint32_t nIntegrationTime = 0;
    int nAdcChannel0 = 0;
    int nAdcChannel1 = 0;
    int nAdcChannel2 = 0;
    int bPatternGenerator = 0;
    int nDtoAConverter = 0;
    int nPotentiometer1 = 0;
    int nPotentiometer2 = 0;
};
DecodedStatus DecodeStatusRegisters(const uint8_t (&regs)[STATUS_REGISTER_COUNT]);

// The dump of "Read All": the column header and the rule, then, when the
// registers could be read (pRegs not null), three rows of sixteen values.
std::wstring FormatRegisterDump(const uint8_t (*pRegs)[STATUS_REGISTER_COUNT]);

// FormatRegisterByte as the panel's fields hold text, for the data field after "Read".
std::wstring RegisterByteText(uint8_t nValue);

// The temperature field's text: "%0.1f" in the C locale whatever the process's,
// or "---" when there is no temperature.
std::wstring FormatTemperature(std::optional<float> fTemperature);

// The rendering time as the field keeps it: 20 to 2000 ms in steps of 10.
int RenderingTimeRule(int nMs);
