// The operator's changes in the panel for the journal beside a recording,
// under the settings file's names and in its values ("gain": "high").
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

class CAcquisition;

// bDone: whether the device took it; empty for the program's own settings.
void JournalSettingChange(CAcquisition& acquisition, std::string_view strKey, int64_t nValue,
                          std::optional<bool> bDone = std::nullopt);
void JournalRegisterWrite(CAcquisition& acquisition, uint8_t nAddress, uint8_t nValue, bool bDone);
