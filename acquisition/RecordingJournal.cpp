// The journal beside a recording, as the fetch's thread sees it: the events it
// hands to the writer thread (which writes them, at the whole lines the files
// hold by then), what the first event tells, and the temperature every 10 s
// of fetching.
#include "RecordingJournal.h"

#include "Acquisition.h"
#include "JournalEvent.h"
#include "LocaleText.h"
#include "ProgramVersion.h"
#include "Thermistor.h"

#include <cmath>

namespace {
constexpr std::chrono::seconds kTemperaturePeriod{10};

// The program's version and those the device library tells (a device that is
// not open tells no driver or firmware).
void AddVersions(const TorvApi& torv, JsonValue& fields) {
    fields.Add("program_version", kProgramVersion);
    const struct {
        const char* szKey;
        TORVBOOL (*TorvApi::*pfnGet)(char*, int);
    } versions[] = {{"library_version", &TorvApi::TORVGetVersion},
                    {"driver_version", &TorvApi::TORVGetDriverVersion},
                    {"firmware_version", &TorvApi::TORVGetFirmwareVersion}};
    for (const auto& version : versions) {
        char sz[128] = {};
        // A table of the stream's calls alone (a player, a benchmark) has none.
        if (torv.*version.pfnGet != nullptr && (torv.*version.pfnGet)(sz, sizeof(sz)))
            fields.Add(version.szKey, LocaleToWide(sz, sizeof(sz)));
    }
}
} // namespace

JsonValue JournalSettingsFields(const DeviceSettings& settings,
                                const std::vector<std::string>& unread) {
    JsonValue fields = JsonValue::Object().Add("settings", SettingsAsJsonObject(settings));
    if (!unread.empty())
        fields.Add("settings_unread", JsonValue::ArrayOf(unread));
    return fields;
}

JsonValue JournalTemperatureFields(const TorvApi& torv) {
    int nAdc = 0;
    if (!torv.TORVGetAtoDChannel0(&nAdc))
        return JsonValue();
    const std::optional<float> temperature = TemperatureFromAdc(nAdc);
    return JsonValue::Object()
        .Add("celsius",
             temperature ? JsonValue(std::round(*temperature * 10.0) / 10.0) : JsonValue())
        .Add("adc", nAdc);
}

// The versions, and what the frame or the command line adds.
JsonValue CAcquisition::JournalStartFields() const {
    JsonValue fields = JsonValue::Object();
    AddVersions(m_torv, fields);
    if (m_journalStartFields) {
        const JsonValue start = m_journalStartFields();
        for (const JsonMember& member : start.Members())
            fields.Add(member.strKey, member.value);
    }
    return fields;
}

void CAcquisition::Journal(std::string_view strKind, JsonValue fields) {
    if (m_nRecordState == RECORD_OFF)
        return;
    m_recordWriter.Event(m_pfnJournalNow(), std::string(strKind), std::move(fields));
}

// At the end of every fetch, once the recording's first file is handed over.
void CAcquisition::JournalDue() {
    if (m_nRecordState != RECORD_WRITING || !m_journalTemperature)
        return;
    const auto now = m_pfnNow();
    if (now < m_nextTemperature)
        return;
    m_nextTemperature = now + kTemperaturePeriod;
    JsonValue temperature = m_journalTemperature();
    if (temperature.IsObject())
        Journal(JournalKind::kTemperature, std::move(temperature));
}

void CAcquisition::SayRecorderProblem(const std::wstring& strText, const char* szKind) {
    if (m_hFrameWnd != nullptr)
        m_hFrameWnd->ShowRecorderMessage(strText);
    Journal(szKind, JsonValue::Object().Add("message", strText));
}
