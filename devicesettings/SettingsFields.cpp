#include "SettingsFields.h"

#include <charconv>

namespace {

constexpr const char* kPixelModes[] = {"256", "512"};
constexpr const char* kSpeeds[] = {"normal", "high"};
constexpr const char* kStyles[] = {"sequential", "parallel"};
constexpr const char* kMuxes[] = {"normal", "inverted"};
constexpr const char* kGains[] = {"low", "high"};
constexpr const char* kBrightness[] = {"1", "2", "4", "8", "16", "32", "64", "128", "256"};
constexpr const char* kDisplaySizes[] = {"auto", "256", "512"};
constexpr const char* kFetchModes[] = {"image_by_image", "all_ready_data"};

#define VZ_INT_ACCESS(member)                                                                      \
    [](const DeviceSettings& s) -> int64_t { return s.member; },                                   \
        [](DeviceSettings& s, int64_t n) { s.member = static_cast<decltype(s.member)>(n); }

constexpr std::span<const char* const> kNumber{}; // no names: a number
constexpr int64_t kNoStep = 1;

const SettingField kFields[] = {
    {"pixel_mode", "Device", kPixelModes, 0, 1, kNoStep, VZ_INT_ACCESS(nPixelMode),
     &TorvApi::TORVSetPixelMode, nullptr, 0x01, false},
    {"interface_speed", "Device", kSpeeds, 0, 1, kNoStep, VZ_INT_ACCESS(nInterfaceSpeed),
     &TorvApi::TORVSetInterfaceSpeed, nullptr, 0x02, false},
    {"interface_style", "Device", kStyles, 0, 1, kNoStep, VZ_INT_ACCESS(nInterfaceStyle),
     &TorvApi::TORVSetInterfaceStyle, nullptr, 0x04, false},
    {"mux_control", "Device", kMuxes, 0, 1, kNoStep, VZ_INT_ACCESS(nMuxControl),
     &TorvApi::TORVSetMuxControl, nullptr, 0x08, false},
    {"gain", "Device", kGains, 0, 1, kNoStep, VZ_INT_ACCESS(nGain), &TorvApi::TORVSetGain, nullptr,
     0x10, false},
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

#undef VZ_INT_ACCESS

} // namespace

std::span<const SettingField> SettingFields() {
    return kFields;
}

std::string FormatFieldValue(const SettingField& field, int64_t nValue) {
    if (!field.names.empty() && nValue >= 0 && nValue < static_cast<int64_t>(field.names.size()))
        return field.names[static_cast<size_t>(nValue)];
    return std::to_string(nValue);
}

std::optional<int64_t> ParseFieldValue(const SettingField& field, std::string_view text) {
    if (!field.names.empty()) {
        for (size_t i = 0; i < field.names.size(); ++i)
            if (text == field.names[i])
                return static_cast<int64_t>(i);
        return std::nullopt;
    }
    int64_t nValue = 0;
    const auto [pEnd, ec] = std::from_chars(text.data(), text.data() + text.size(), nValue);
    if (text.empty() || ec != std::errc() || pEnd != text.data() + text.size())
        return std::nullopt;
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

std::string FormatHexByte(uint8_t nValue) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {'0', 'x', kDigits[nValue >> 4], kDigits[nValue & 0xF]};
}

std::optional<uint8_t> ParseHexByte(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    unsigned nValue = 0;
    const auto [pEnd, ec] = std::from_chars(text.data(), text.data() + text.size(), nValue, 16);
    if (text.empty() || text.size() > 2 || ec != std::errc() || pEnd != text.data() + text.size())
        return std::nullopt;
    return static_cast<uint8_t>(nValue);
}
