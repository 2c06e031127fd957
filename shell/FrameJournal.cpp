// The journal's events that the window knows of: the settings a recording
// starts with, the temperature, the device's debug text, the operator's
// device commands (the panel journals its own changes) and a settings file
// loaded. The recorder opens and closes the journal and numbers the lines.
#include "JournalEvent.h"
#include "MainFrame.h"
#include "RecordingJournal.h"

void CMainFrame::ConnectJournal() {
    m_journalStartFields = [this] {
        std::vector<std::string> unread;
        const DeviceSettings settings = WindowSettings(unread);
        return JournalSettingsFields(settings, unread);
    };
    m_journalTemperature = [this] { return JournalTemperatureFields(m_torv); };
}

// A line an event; the text comes with its line ends.
void CMainFrame::JournalDebugText(const std::wstring& strText) {
    std::size_t nStart = 0;
    while (nStart < strText.size()) {
        std::size_t nEnd = strText.find_first_of(L"\r\n", nStart);
        if (nEnd == std::wstring::npos)
            nEnd = strText.size();
        if (nEnd > nStart)
            Journal(JournalKind::kDebugText,
                    JsonValue::Object().Add("text", strText.substr(nStart, nEnd - nStart)));
        nStart = nEnd + 1;
    }
}

// What the file held, and what of it the device did not take.
void CMainFrame::JournalSettingsLoaded(const std::string& strPath, const DeviceSettings& settings,
                                       const std::vector<std::string>& notTaken) {
    Journal(JournalKind::kSettingsLoaded, JsonValue::Object()
                                              .Add("file", strPath)
                                              .Add("settings", SettingsAsJsonObject(settings))
                                              .Add("not_taken", JsonValue::ArrayOf(notTaken)));
}
