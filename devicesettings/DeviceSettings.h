// The settings an operator wants back the next day: the sensor's modes and
// values, the display's brightness, width and rendering time, the fetch mode,
// and extra registers. Read from the device, applied to it, compared, and
// written to and read from a settings file (format below).
#pragma once

#include "JsonValue.h"
#include "RegisterMap.h"
#include "TorvApi.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The file's format version: a file of a later one is refused, never guessed.
inline constexpr int SETTINGS_FORMAT_VERSION = 1;
// Extra registers lie above the status block, whose writable ones the named
// settings already cover.
inline constexpr int SETTINGS_REGISTER_FIRST = STATUS_REGISTER_COUNT;

struct RegisterSetting {
    uint8_t nAddress = 0;
    uint8_t nValue = 0;
    bool operator==(const RegisterSetting&) const = default;
};

struct DeviceSettings {
    // The sensor's modes, 0 or 1 as the panel's first or second radio.
    int nPixelMode = 1;      // 256, 512 pixels
    int nInterfaceSpeed = 0; // normal, high
    int nInterfaceStyle = 0; // sequential, parallel
    int nMuxControl = 0;     // normal, inverted
    int nGain = 0;           // low, high
    // The sensor's values, in the panel's ranges.
    int nDtoAConverter = 90;     // 0 to 4095
    int nPotentiometer1 = 209;   // 0 to 1023
    int nPotentiometer2 = 217;   // 0 to 1023
    int nPixelClockDivider = 10; // 0 to 511
    uint32_t nIntegrationTime = 825;
    // The program's own: nothing of these reaches the device.
    int nBrightness = 0;      // 0 to 8: the image shifted by 2^n
    int nDisplaySize = 0;     // 0 auto, 1 256 pixel, 2 512 pixel
    int nRenderingTime = 200; // 20 to 2000 ms in steps of 10
    int nFetchMode = 1;       // 0 image by image, 1 all ready data
    // Written after the values and before the timing, in this order.
    std::vector<RegisterSetting> registers;

    bool operator==(const DeviceSettings&) const = default;
};

// What the device can tell, read into settings: the modes from register 0x01,
// the values through their Get calls, each extra register by its address. What
// cannot be read keeps the value settings held (the last one set) and is named,
// one text a setting, in the result. The program's own settings are left alone.
std::vector<std::string> ReadDeviceSettings(const TorvApi& torv, DeviceSettings& settings);

// Sets every device setting through the library, modes first, then the values,
// the extra registers, and the timing (divider, integration time) last, then
// reads them back. Returns what the device did not take, one text a setting:
// "gain: the device refused high", "potentiometer_1: set 300, read back 299",
// "dtoa_converter: set, but could not be read back".
// pDevice, when given, holds what the caller last knew of the device and
// receives what it holds now: every setting as read back; a named value that
// could not be read back as sent when the device took it, else as pDevice
// held it; an extra register that could not be read back as sent; the
// program's own settings as in settings.
std::vector<std::string> ApplyDeviceSettings(const TorvApi& torv, const DeviceSettings& settings,
                                             DeviceSettings* pDevice = nullptr);

// One text a difference, "gain: device high, file low", in the file's order.
// bDeviceOnly leaves the program's own settings out (they live in no device).
std::vector<std::string> DiffSettings(const DeviceSettings& device, const DeviceSettings& file,
                                      bool bDeviceOnly);

// The settings file's text (INI: [File], [Device], [Display], [Registers]).
std::string SettingsToText(const DeviceSettings& settings);

// Parses a whole settings file (a UTF-8 byte-order mark before it is passed
// over); on any fault returns false with a message naming the line or key,
// and settings untouched.
bool ParseSettingsText(std::string_view text, DeviceSettings& settings, std::string& strError);

// Reads and parses strPath; false with a message (missing, unreadable, too
// large, damaged, from a later version) and settings untouched.
bool LoadSettingsFile(const std::string& strPath, DeviceSettings& settings, std::string& strError);
// Writes the file whole or not at all (a failure leaves an old file as it was),
// onto a new name or a regular file only: a device, a FIFO or a folder is
// refused. Settings outside their ranges are refused, naming the line they
// would take.
bool SaveSettingsFile(const std::string& strPath, const DeviceSettings& settings,
                      std::string& strError);

// The settings as one JSON object under the file's keys, e.g.
// {"pixel_mode":"512",...,"integration_time":825,...,"registers":[{"address":"0x40","value":"0x64"}]}
JsonValue SettingsAsJsonObject(const DeviceSettings& settings);
