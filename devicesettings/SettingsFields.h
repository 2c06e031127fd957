// The named settings as one table, in the file's order, which is also the
// order they are applied in: modes, values, timing; then the program's own.
#pragma once

#include "DeviceSettings.h"
#include "RegisterMap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct SettingField {
    const char* szKey;
    const char* szSection; // "Device" or "Display"
    // A choice's names, the value being its index; empty: a number.
    std::span<const char* const> names;
    int64_t nMin;
    int64_t nMax;
    int64_t nStep;
    int64_t (*pfnGet)(const DeviceSettings&);
    void (*pfnPut)(DeviceSettings&, int64_t);
    // The library's setter; null for the program's own settings.
    TORVBOOL (*TorvApi::*pfnSet)(int);
    // The library's getter; null for a mode, read from the modes register's nModeBit.
    TORVBOOL (*TorvApi::*pfnRead)(int*);
    uint8_t nModeBit;
    bool bTiming; // set after the extra registers

    bool OnDevice() const { return pfnSet != nullptr; }
};

std::span<const SettingField> SettingFields();

std::string FormatFieldValue(const SettingField& field, int64_t nValue);
// Empty when text is not one of the field's values.
std::optional<int64_t> ParseFieldValue(const SettingField& field, std::string_view text);
// What the field takes, for messages: "low or high", "0 to 511".
std::string FieldValueRule(const SettingField& field);
