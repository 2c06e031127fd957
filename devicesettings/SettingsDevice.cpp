// The settings against the device: read back what the library can tell, set
// them in an order that is safe for the sensor, and compare.
#include "SettingsFields.h"

#include <algorithm>
#include <set>

namespace {

// Names an extra register in messages and in the unread and refused lists; ApplyDeviceSettings
// matches these strings against one another, so every place that names a register builds the name
// here.
std::string RegisterName(uint8_t nAddress) {
    return "register " + FormatHexByte(nAddress);
}

// Reads one byte through the library's block read with a count of 1; nValue is left unchanged when
// the read fails.
bool ReadRegister(const TorvApi& torv, uint8_t nAddress, uint8_t& nValue) {
    unsigned char data[1] = {0};
    if (!torv.TORVGetRegisters(data, 1, nAddress))
        return false;
    nValue = data[0];
    return true;
}

// Reads into settings what the device tells; returns the names of what it did not.
std::vector<std::string> ReadInto(const TorvApi& torv, DeviceSettings& settings) {
    std::vector<std::string> unread;
    uint8_t nModes = 0;
    // The modes register is read once for all mode fields; if that read fails, every mode field is
    // listed as unread.
    const bool bModes = ReadRegister(torv, MODES_REGISTER, nModes);
    for (const SettingField& field : SettingFields()) {
        if (!field.OnDevice())
            continue;
        if (field.pfnRead == nullptr) {
            if (bModes)
                field.pfnPut(settings, (nModes & field.nModeBit) != 0 ? 1 : 0);
            else
                unread.push_back(field.szKey);
            continue;
        }
        // For integration_time, whose nMax is above INT32_MAX, a raw -1 from the library is stored
        // as 4294967295; every other field keeps the signed value.
        int nValue = 0;
        // A failed read leaves the value already in settings unchanged.
        if (!(torv.*field.pfnRead)(&nValue)) {
            unread.push_back(field.szKey);
            continue;
        }
        // The integration time's 32 bits come without sign in an int.
        field.pfnPut(settings, field.nMax > INT32_MAX
                                   ? static_cast<int64_t>(static_cast<uint32_t>(nValue))
                                   : nValue);
    }
    // Only the addresses already listed in settings are read; values are overwritten in place, so
    // the list keeps its order and length.
    for (RegisterSetting& reg : settings.registers)
        if (!ReadRegister(torv, reg.nAddress, reg.nValue))
            unread.push_back(RegisterName(reg.nAddress));
    return unread;
}

// What the device holds of the named values that could not be read back: one
// it took as sent, one it refused as the caller knew it before.
void KeepUnreadAsKnown(const std::set<std::string>& unread, const std::set<std::string>& refused,
                       DeviceSettings& device, const DeviceSettings& known) {
    // Only named fields are matched, by key; register names in either set have no effect here.
    for (const SettingField& field : SettingFields())
        if (field.OnDevice() && unread.contains(field.szKey) && refused.contains(field.szKey))
            field.pfnPut(device, field.pfnGet(known));
}

} // namespace

std::vector<std::string> ReadDeviceSettings(const TorvApi& torv, DeviceSettings& settings) {
    std::vector<std::string> unread = ReadInto(torv, settings);
    for (std::string& strName : unread)
        strName += ": could not be read from the device";
    return unread;
}

std::vector<std::string> ApplyDeviceSettings(const TorvApi& torv, const DeviceSettings& settings,
                                             DeviceSettings* pDevice) {
    std::vector<std::string> result;
    std::set<std::string> said;    // each setting is listed once
    std::set<std::string> refused; // the setter said no
    // A refused name is never reported again below, either as unread or as a mismatch.
    const auto Refused = [&](const std::string& strName, const std::string& strValue) {
        result.push_back(strName + ": the device refused " + strValue);
        said.insert(strName);
        refused.insert(strName);
    };
    const auto Set = [&](const SettingField& field) {
        const int64_t nValue = field.pfnGet(settings);
        // Goes through uint32_t so the whole 32-bit range fits the library's int: 4294967295 goes
        // out as -1, the reverse of the read.
        if (!(torv.*field.pfnSet)(static_cast<int>(static_cast<uint32_t>(nValue))))
            Refused(field.szKey, FormatFieldValue(field, nValue));
    };
    // Modes and values first, then the extra registers, then the timing fields
    // (pixel_clock_divider and integration_time), in table order within each group.
    for (const SettingField& field : SettingFields())
        if (field.OnDevice() && !field.bTiming)
            Set(field);
    for (const RegisterSetting& reg : settings.registers) {
        unsigned char data[1] = {reg.nValue};
        if (!torv.TORVSetRegisters(data, 1, reg.nAddress))
            Refused(RegisterName(reg.nAddress), FormatHexByte(reg.nValue));
    }
    for (const SettingField& field : SettingFields())
        if (field.OnDevice() && field.bTiming)
            Set(field);

    // Starts as a copy of what was sent, so display fields match and the register list has the
    // same length and order; anything that cannot be read keeps the sent value and shows no
    // mismatch below.
    DeviceSettings device = settings;
    const std::vector<std::string> unreadNames = ReadInto(torv, device);
    // insert returns false for a name already refused, which keeps one message per name.
    for (const std::string& strName : unreadNames)
        if (said.insert(strName).second)
            result.push_back(strName + ": set, but could not be read back");
    for (const SettingField& field : SettingFields()) {
        const int64_t nWanted = field.pfnGet(settings);
        const int64_t nGot = field.pfnGet(device);
        // Display fields are skipped here: they are never sent, and the copy makes them equal
        // anyway.
        if (field.OnDevice() && nWanted != nGot && !said.contains(field.szKey))
            result.push_back(std::string(field.szKey) + ": set " +
                             FormatFieldValue(field, nWanted) + ", read back " +
                             FormatFieldValue(field, nGot));
    }
    for (size_t i = 0; i < settings.registers.size(); ++i) {
        const RegisterSetting& reg = settings.registers[i];
        const std::string strName = RegisterName(reg.nAddress);
        // Index i matches in both lists because ReadInto only rewrites values in the copied list.
        if (device.registers[i].nValue != reg.nValue && !said.contains(strName))
            result.push_back(strName + ": set " + FormatHexByte(reg.nValue) + ", read back " +
                             FormatHexByte(device.registers[i].nValue));
    }
    if (pDevice != nullptr) {
        // *pDevice is read as the known state before it is overwritten on the next line, so these
        // two steps must stay in this order.
        KeepUnreadAsKnown({unreadNames.begin(), unreadNames.end()}, refused, device, *pDevice);
        *pDevice = device;
    }
    return result;
}

std::vector<std::string> DiffSettings(const DeviceSettings& device, const DeviceSettings& file,
                                      bool bDeviceOnly) {
    std::vector<std::string> result;
    for (const SettingField& field : SettingFields()) {
        const int64_t nDevice = field.pfnGet(device);
        const int64_t nFile = field.pfnGet(file);
        // With bDeviceOnly, display fields are left out; otherwise every field is compared.
        if ((field.OnDevice() || !bDeviceOnly) && nDevice != nFile)
            result.push_back(std::string(field.szKey) + ": device " +
                             FormatFieldValue(field, nDevice) + ", file " +
                             FormatFieldValue(field, nFile));
    }
    // Driven by the file's list: a register that the device list holds but the file does not is
    // not reported.
    for (const RegisterSetting& reg : file.registers) {
        const auto it =
            std::find_if(device.registers.begin(), device.registers.end(),
                         [&](const RegisterSetting& r) { return r.nAddress == reg.nAddress; });
        if (it == device.registers.end())
            result.push_back(RegisterName(reg.nAddress) + ": device not read, file " +
                             FormatHexByte(reg.nValue));
        else if (it->nValue != reg.nValue)
            result.push_back(RegisterName(reg.nAddress) + ": device " + FormatHexByte(it->nValue) +
                             ", file " + FormatHexByte(reg.nValue));
    }
    return result;
}
