/*
 * Holds the one table of named settings and turns a field's value to and from text. Each entry
 * pairs a key and section with either choice names, where the value is the name's index, or a
 * numeric range and step. Two generated accessors read and write the matching DeviceSettings
 * member as int64_t. Device fields also carry a library setter and either a getter or a bit of the
 * modes register. Other files walk the table in its order to parse, write, apply and compare
 * settings, so the grouping by section and the order of non-timing, timing and display fields must
 * be kept.
 */
#include "SettingsFields.h"

#include <charconv>

namespace {

constexpr const char* kBrightness[] = {"1", "2", "4", "8", "16", "32", "64", "128", "256"};
constexpr const char* kDisplaySizes[] = {"auto", "256", "512"};
constexpr const char* kFetchModes[] = {"image_by_image", "all_ready_data"};

// Expands to two captureless lambdas that convert to the pfnGet and pfnPut pointers; the put casts
// to the member's own type.
#define VZ_INT_ACCESS(member)                                                                      \
    [](const DeviceSettings& s) -> int64_t { return s.member; },                                   \
        [](DeviceSettings& s, int64_t n) { s.member = static_cast<decltype(s.member)>(n); }

// A bit of the modes register: set by the library, read from the register.
#define VZ_MODE_FIELD(bit, member, setter)                                                         \
    {                                                                                              \
        bit.szKey, "Device", bit.names, 0, 1, kNoStep, VZ_INT_ACCESS(member), &TorvApi::setter,    \
            nullptr, bit.nMask, false                                                              \
    }

constexpr std::span<const char* const> kNumber{}; // no names: a number
// A step of 1 makes the step test in ParseFieldValue always pass; every step in the table is
// nonzero, which that modulo needs.
constexpr int64_t kNoStep = 1;

// Mode fields come first, then the numeric device values, then the two timing fields, then the
// display fields; bTiming is true only for pixel_clock_divider and integration_time.
const SettingField kFields[] = {
    VZ_MODE_FIELD(PIXEL_MODE_BIT, nPixelMode, TORVSetPixelMode),
    VZ_MODE_FIELD(INTERFACE_SPEED_BIT, nInterfaceSpeed, TORVSetInterfaceSpeed),
    VZ_MODE_FIELD(INTERFACE_STYLE_BIT, nInterfaceStyle, TORVSetInterfaceStyle),
    VZ_MODE_FIELD(MUX_CONTROL_BIT, nMuxControl, TORVSetMuxControl),
    VZ_MODE_FIELD(GAIN_BIT, nGain, TORVSetGain),
    {"dtoa_converter", "Device", kNumber, 0, 4095, kNoStep, VZ_INT_ACCESS(nDtoAConverter),
     &TorvApi::TORVSetDtoAConverter, &TorvApi::TORVGetDtoAConverter, 0, false},
    {"potentiometer_1", "Device", kNumber, 0, 1023, kNoStep, VZ_INT_ACCESS(nPotentiometer1),
     &TorvApi::TORVSetDigitalPotentiometer1, &TorvApi::TORVGetDigitalPotentiometer1, 0, false},
    {"potentiometer_2", "Device", kNumber, 0, 1023, kNoStep, VZ_INT_ACCESS(nPotentiometer2),
     &TorvApi::TORVSetDigitalPotentiometer2, &TorvApi::TORVGetDigitalPotentiometer2, 0, false},
    {"pixel_clock_divider", "Device", kNumber, 0, 511, kNoStep, VZ_INT_ACCESS(nPixelClockDivider),
     &TorvApi::TORVSetPixelClockDivider, &TorvApi::TORVGetPixelClockDivider, 0, true},
    {"integration_time", "Device", kNumber, 0, 4294967295LL, kNoStep,
     VZ_INT_ACCESS(nIntegrationTime), &TorvApi::TORVSetExposureTime, &TorvApi::TORVGetExposureTime,
     0, true},
    {"brightness", "Display", kBrightness, 0, 8, kNoStep, VZ_INT_ACCESS(nBrightness), nullptr,
     nullptr, 0, false},
    {"display_width", "Display", kDisplaySizes, 0, 2, kNoStep, VZ_INT_ACCESS(nDisplaySize), nullptr,
     nullptr, 0, false},
    {"rendering_time", "Display", kNumber, 20, 2000, 10, VZ_INT_ACCESS(nRenderingTime), nullptr,
     nullptr, 0, false},
    {"fetch_mode", "Display", kFetchModes, 0, 1, kNoStep, VZ_INT_ACCESS(nFetchMode), nullptr,
     nullptr, 0, false},
};

#undef VZ_MODE_FIELD
#undef VZ_INT_ACCESS

} // namespace

std::span<const SettingField> SettingFields() {
    return kFields;
}

std::string FormatFieldValue(const SettingField& field, int64_t nValue) {
    // A choice value outside its names, as a device might report, is printed as its number:
    // brightness 9 prints "9".
    if (!field.names.empty() && nValue >= 0 && nValue < static_cast<int64_t>(field.names.size()))
        return field.names[static_cast<size_t>(nValue)];
    return std::to_string(nValue);
}

std::optional<int64_t> ParseFieldValue(const SettingField& field, std::string_view text) {
    if (!field.names.empty()) {
        // Matches whole names, case as written; a number is not accepted in place of a choice.
        for (size_t i = 0; i < field.names.size(); ++i)
            if (text == field.names[i])
                return static_cast<int64_t>(i);
        return std::nullopt;
    }
    int64_t nValue = 0;
    const auto [pEnd, ec] = std::from_chars(text.data(), text.data() + text.size(), nValue);
    // from_chars takes no '+' sign and no trailing text, and reports overflow as an error, so each
    // of these is refused.
    if (text.empty() || ec != std::errc() || pEnd != text.data() + text.size())
        return std::nullopt;
    // For rendering_time, 30 passes, 35 fails because (35 - 20) % 10 is 5, and 2010 fails the
    // range.
    if (nValue < field.nMin || nValue > field.nMax || (nValue - field.nMin) % field.nStep != 0)
        return std::nullopt;
    return nValue;
}

std::string FieldValueRule(const SettingField& field) {
    if (!field.names.empty()) {
        std::string strRule;
        for (size_t i = 0; i < field.names.size(); ++i) {
            if (i > 0)
                strRule += i + 1 == field.names.size() ? " or " : ", ";
            strRule += field.names[i];
        }
        return strRule;
    }
    std::string strRule = std::to_string(field.nMin) + " to " + std::to_string(field.nMax);
    if (field.nStep != 1)
        strRule += " in steps of " + std::to_string(field.nStep);
    return strRule;
}
