// The window's journal events through its widgets: the operator's commands,
// panel changes and register writes, and the device's debug text, each at the
// lines recorded when it happened.
#include "DeviceSettings.h"
#include "EventWait.h"
#include "FrameInFolder.h"
#include "JournalReader.h"
#include "MarkedStream.h"
#include "PropertiesIds.h"
#include "TextCount.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

class FrameJournalTest : public FrameInFolderTest {
protected:
    // Each test starts with the frame shown and exposed on screen, so the panel clicks and typing
    // below act on a laid-out window. The check is EXPECT rather than ASSERT because gtest's fatal
    // assertions cannot be used in a constructor.
    FrameJournalTest() {
        m_pFrame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_pFrame.get()));
    }
    CPropertiesDialog& Panel() {
        // The properties panel sits three levels down in the frame. ClickPanel and TypePanel look
        // its controls up there by control id.
        return m_pFrame->m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties;
    }
    // click() emits the button's signals as an operator's click would, so the panel's handler runs
    // before the call returns.
    void ClickPanel(int nId) { qobject_cast<QAbstractButton*>(Panel().GetDlgItem(nId))->click(); }
    void TypePanel(int nId, const char* szText) {
        // The whole current text is selected and then replaced. For example, typing "900" leaves
        // "900", not the old value with "900" added.
        auto* pEdit = qobject_cast<QLineEdit*>(Panel().GetDlgItem(nId));
        pEdit->selectAll();
        pEdit->insert(QString::fromLatin1(szText));
    }
    // Fetched at once, as the view's timer would.
    void Arrive(const std::vector<uint16_t>& stream) {
        // The frame fetches right after the lines are queued. The line count therefore moves
        // before the next command, and the journal stamps each command with that count.
        m_fake.AppendStream(stream);
        m_pFrame->FetchAllReadyData();
    }
};

// One journal event reduced to comparable text: its kind, its line and its serialized fields. The
// defaulted == compares all three, so a whole sequence can be checked with one EXPECT_EQ.
struct Event {
    std::string strKind;
    uint64_t nLine;
    std::string strFields;
    bool operator==(const Event&) const = default;
};

// Lets gtest print a mismatch as kind@line fields.
std::ostream& operator<<(std::ostream& out, const Event& event) {
    return out << event.strKind << "@" << event.nLine << " " << event.strFields;
}

} // namespace

TEST_F(FrameJournalTest, TheOperatorsChangesStandAtTheLinesRecordedWhenTheyWereMade) {
    Click(ID_DRIVER_INIT);
    Click(ID_USB_OPEN); // before recording: not journaled
    // The first click on write files starts the recording. Only what follows this click is
    // journaled, which is why the USB open does not appear.
    Click(ID_WRITE_FILES);
    Click(ID_START_CAPTURE); // waits for the first file
    Arrive(MarkedLines(10, 256, true));
    ClickPanel(IDC_GAIN_HIGH);
    TypePanel(IDC_REG_ADDRESS, "40");
    TypePanel(IDC_REG_DATA, "64");
    ClickPanel(IDC_WRITE_REG);
    // The scripted reply holds two lines split at "\r\n". They are expected as two debug_text
    // events.
    m_fake.Script("TORVGetDebugInformation", {FakeReply::Text("Supply low\r\nagain")});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return Occurrences(m_pFrame->m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal
                                   .m_wndTextBox.GetText(),
                               L"again") == 1;
        },
        kEventWaitMs));
    // Five more lines bring the count to 15, the line of every later change.
    Arrive(MarkedLines(5, 256, false));
    TypePanel(IDC_INTEGRATION_TIME, "900");
    ClickPanel(IDC_SET_INTEGRATION_TIME);
    ClickPanel(IDC_BRIGHTNESS_1 + 2);
    Click(ID_IMAGE_BY_IMAGE);
    Click(ID_STOP_CAPTURE);
    // The second click on write files ends the recording. It comes after stop capture, so
    // capture_stopped is journaled before recording_stopped.
    Click(ID_WRITE_FILES);
    // The journal is read only after the recorder has finished with it.
    m_pFrame->WaitForRecorder();

    const fs::path journalPath = JournalPathFor(m_pFrame->m_szRecordFilePath);
    JournalContents journal;
    std::string strError;
    ASSERT_TRUE(ReadJournal(journalPath, journal, strError)) << strError;
    ASSERT_GE(journal.events.size(), 1u);
    EXPECT_EQ(journal.events.front().strKind, "recording_started");
    EXPECT_EQ(journal.events.front().fields.Find("settings")->Find("gain")->Text(), "low");
    std::vector<Event> events;
    // The start event is checked above. Temperature events are left out because the test does not
    // fix how many there are or when they come.
    for (const JournalEvent& event : journal.events)
        if (event.strKind != "recording_started" && event.strKind != "temperature")
            events.push_back({event.strKind, event.nLine, event.fields.Serialize()});
    EXPECT_EQ(events,
              (std::vector<Event>{
                  {"capture_started", 0, "{}"},
                  {"setting_changed", 10, R"({"name":"gain","value":"high","done":true})"},
                  {"register_write", 10, R"({"address":"0x40","value":"0x64","done":true})"},
                  {"debug_text", 10, R"({"text":"Supply low"})"},
                  {"debug_text", 10, R"({"text":"again"})"},
                  {"setting_changed", 15, R"({"name":"integration_time","value":900,"done":true})"},
                  {"setting_changed", 15, R"({"name":"brightness","value":"4"})"},
                  {"setting_changed", 15, R"({"name":"fetch_mode","value":"image_by_image"})"},
                  {"capture_stopped", 15, "{}"},
                  {"recording_stopped", 15,
                   R"({"why":"operator","lines":15,"bytes":)" +
                       std::to_string(m_pFrame->Recorded().nBytes) +
                       R"(,"files":1,"lines_not_recorded":0})"}}));
}

TEST_F(FrameJournalTest, ASettingsFileLoadedIsJournaledWithWhatItHeld) {
    // A settings file with gain 1 is saved. The test expects it to be journaled as "high" once it
    // is loaded.
    DeviceSettings settings;
    settings.nGain = 1;
    std::string strError;
    const std::string strFile = (m_folder / "bench.ini").string();
    ASSERT_TRUE(SaveSettingsFile(strFile, settings, strError)) << strError;
    Click(ID_DRIVER_INIT);
    Click(ID_USB_OPEN);
    Click(ID_WRITE_FILES);
    Arrive(MarkedLines(3, 256, true));
    ASSERT_TRUE(m_pFrame->LoadSettings(strFile));
    Click(ID_WRITE_FILES);
    m_pFrame->WaitForRecorder();

    JournalContents journal;
    ASSERT_TRUE(ReadJournal(JournalPathFor(m_pFrame->m_szRecordFilePath), journal, strError))
        << strError;
    // Looks up the first settings_loaded event, wherever it falls among the others.
    const auto loaded =
        std::find_if(journal.events.begin(), journal.events.end(),
                     [](const JournalEvent& event) { return event.strKind == "settings_loaded"; });
    ASSERT_NE(loaded, journal.events.end());
    EXPECT_EQ(loaded->nLine, 3u);
    EXPECT_EQ(loaded->fields.Find("file")->Text(), strFile);
    EXPECT_EQ(loaded->fields.Find("settings")->Find("gain")->Text(), "high");
    // Only the type of not_taken is checked, not what it holds.
    EXPECT_TRUE(loaded->fields.Find("not_taken")->GetType() == JsonValue::Type::Array);
}
