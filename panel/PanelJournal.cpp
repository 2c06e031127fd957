/*
 * Turns the panel's setting changes and register writes into journal fields and passes them to the
 * acquisition's Journal, keeping the key order name, value, done.
 */
#include "PanelJournal.h"
#include "Acquisition.h"
#include "JournalEvent.h"
#include "SettingsFields.h"

void JournalSettingChange(CAcquisition& acquisition, std::string_view strKey, int64_t nValue,
                          std::optional<bool> bDone) {
    JsonValue value(nValue);
    // A setting with named values is journalled under its name rather than its number. The loop
    // does not stop at a match, so the last matching field decides.
    for (const SettingField& field : SettingFields())
        if (strKey == field.szKey && !field.names.empty())
            value = JsonValue(FormatFieldValue(field, nValue));
    JsonValue fields = JsonValue::Object();
    fields.Add("name", std::string(strKey)).Add("value", std::move(value));
    // The done key is written only when bDone holds a value.
    if (bDone)
        fields.Add("done", *bDone);
    acquisition.Journal(JournalKind::kSettingChanged, std::move(fields));
}

void JournalRegisterWrite(CAcquisition& acquisition, uint8_t nAddress, uint8_t nValue, bool bDone) {
    // Address and value are both written as FormatHexByte text.
    acquisition.Journal(JournalKind::kRegisterWrite, JsonValue::Object()
                                                         .Add("address", FormatHexByte(nAddress))
                                                         .Add("value", FormatHexByte(nValue))
                                                         .Add("done", bDone));
}
