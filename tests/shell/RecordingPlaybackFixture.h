// Recordings opened in the window and played through the fetch path in place
// of the scripted fake device, driven through the ribbon and the playback
// row: recordings and journals made up for the tests, and the frame.
#pragma once

#include "CliTestSupport.h"
#include "FakeTorv.h"
#include "JournalWriter.h"
#include "MainFrame.h"
#include "PropertiesIds.h"
#include "RecordingOpened.h"
#include "StreamHealthText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

inline constexpr int kLineSamples = 256;

// nLines markers, each opening a line, sample 0 holding the line's number
// from 1, the rest a ramp: the last runs to the end without a marker after
// it, so nLines - 1 lines are whole.
inline std::vector<uint16_t> Lines(int nLines) {
    std::vector<uint16_t> samples;
    for (int n = 1; n <= nLines; ++n) {
        samples.insert(samples.end(), {0xAAAA, 0x5555, static_cast<uint16_t>(n)});
        for (int x = 1; x < kLineSamples; ++x)
            samples.push_back(static_cast<uint16_t>(x * 64));
    }
    return samples;
}

// In the test's own program folder.
inline std::string Write(const std::string& strName, const std::vector<uint16_t>& samples,
                         const std::string& strExtra = {}) {
    const std::string strPath = g_strAppFolder + strName;
    std::ofstream file(strPath, std::ios::binary);
    for (uint16_t w : samples)
        file.put(static_cast<char>(w & 0xFF)).put(static_cast<char>(w >> 8));
    file << strExtra;
    return strPath;
}

// The journal beside strRecording: events at the given line counts, nStep
// milliseconds apart.
inline void WriteJournal(const std::string& strRecording,
                         const std::vector<std::pair<uint64_t, std::string>>& events,
                         int nStep = 1000) {
    CJournalWriter journal;
    ASSERT_TRUE(journal.Open(JournalPathFor(strRecording).string(), nullptr));
    std::chrono::system_clock::time_point time{std::chrono::hours(24 * 20436)};
    for (const auto& [nLine, strText] : events) {
        ASSERT_TRUE(journal.AddAt(time, nLine, JournalKind::kDebugText,
                                  JsonValue::Object().Add("text", strText), nullptr));
        time += std::chrono::milliseconds(nStep);
    }
}

// The slot of the line nBack lines before the newest.
inline int SlotBack(int nLineIndex, int nBack) {
    return (nLineIndex + 2 * LINE_STORE_SLOTS - 1 - nBack) % LINE_STORE_SLOTS;
}

class RecordingPlaybackTest : public ::testing::Test {
protected:
    void Click(int nId) { m_frame.CommandButton(nId)->trigger(); }
    bool Enabled(int nId) const { return m_frame.CommandButton(nId)->isEnabled(); }
    CRecordingControls& Controls() { return m_frame.m_wndRecordingControls; }
    std::string Message() const { return m_frame.statusBar()->currentMessage().toStdString(); }
    std::string Readout() { return Controls().m_lblPosition.accessibleName().toStdString(); }
    void Fetch() {
        m_frame.FetchAllReadyData();
        QCoreApplication::sendPostedEvents(); // the counters' message
    }
    void AsFastAsPossible() {
        Controls().m_cmbSpeed.setCurrentIndex(Controls().m_cmbSpeed.count() - 1);
    }
    // "Open Recording…" with strPath typed into its file dialog.
    void OpenThroughDialog(const std::string& strPath) {
        QTimer::singleShot(0, [strPath] {
            auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(pDialog, nullptr);
            EXPECT_EQ(pDialog->accessibleName().toStdString(), "Open Recording");
            pDialog->selectFile(QString::fromStdString(strPath));
            static_cast<QDialog*>(pDialog)->accept(); // as its Open button does
            if (pDialog->isVisible())
                pDialog->reject(); // it went into a folder instead
        });
        Click(ID_OPEN_RECORDING);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_frame.RecordingIndexing(); }, 60000));
    }
    bool Open(const std::vector<std::string>& operands) {
        return OpenRecordingAndWait(m_frame, operands);
    }
    std::wstring DebugText() const {
        return m_frame.m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal.m_wndTextBox.GetText();
    }
    QWidget* StartWriting() const {
        return m_frame.m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties.GetDlgItem(
            IDC_START_WRITING);
    }
    uint16_t NewestLineNumber() const {
        return g_wLineStore[(m_frame.m_nLineIndex + LINE_STORE_SLOTS - 1) % LINE_STORE_SLOTS][0];
    }

    CFakeTorv m_fake;
    CMainFrame m_frame{m_fake.Api()};
};
