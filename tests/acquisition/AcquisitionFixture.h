// A fresh acquisition state on the scripted fake library, with the frame's
// messages and recorder reports collected.
#pragma once

#include "Acquisition.h"
#include "FakeTorv.h"
#include "LocalTime.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

class CRecordingFrame : public IFrameWindow {
public:
    void PostFrameMessage(AcqMessage nMessage) override { m_messages.push_back(nMessage); }
    void ShowRecorderMessage(const std::wstring& strText) override { m_reports.push_back(strText); }
    void SetWriteFilesCheck(bool bChecked) override { m_checks.push_back(bChecked); }
    // The monitor thread's calls, in the order they came, e.g. "text:abc\r\n",
    // "wait:1", "progress:42 %".
    void AppendTerminalText(const std::wstring& strText) override { Note(L"text:" + strText); }
    void SetWaitCursor(bool bWait) override { Note(bWait ? L"wait:1" : L"wait:0"); }
    void Note(const std::wstring& strEvent) {
        std::lock_guard lock(m_mutex);
        m_monitorEvents.push_back(strEvent);
    }
    std::vector<std::wstring> MonitorEvents() const {
        std::lock_guard lock(m_mutex);
        return m_monitorEvents;
    }

    std::vector<AcqMessage> m_messages;
    std::vector<std::wstring> m_reports;
    std::vector<bool> m_checks;

private:
    mutable std::mutex m_mutex;
    std::vector<std::wstring> m_monitorEvents;
};

// A clock that stands still: a fetch never runs out of time, however slow the
// build, unless a test gives it a clock of its own.
inline std::chrono::steady_clock::time_point StillNow() {
    return {};
}

class AcquisitionTest : public ::testing::Test {
protected:
    AcquisitionTest() : m_acq(m_fake.Api()) {
        std::memset(g_nLineLength, 0, sizeof(g_nLineLength));
        m_acq.m_hFrameWnd = &m_frame;
        m_acq.m_pfnNow = &StillNow;
    }

    // Puts every position where a stream that has run for a while would have them.
    void StartAt(int nPos) { m_acq.m_nReadPos = m_acq.m_nWritePos = m_acq.m_nRecordPos = nPos; }

    // Line slot i holds `line` (its full length, its first 512 samples) as the
    // (i + 1)th line since the start.
    void ExpectStoredLines(const std::vector<std::vector<uint16_t>>& lines) {
        ASSERT_EQ(m_acq.m_nLineCount, lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int nSlot = static_cast<int>(i % LINE_STORE_SLOTS);
            SCOPED_TRACE("line " + std::to_string(i));
            EXPECT_EQ(g_nLineLength[nSlot], static_cast<int>(lines[i].size()));
            EXPECT_EQ(g_dwLineNumber[nSlot], i + 1);
            const std::size_t nStored = std::min<std::size_t>(lines[i].size(), LINE_SLOT_SAMPLES);
            const std::vector<uint16_t> stored(g_wLineStore[nSlot], g_wLineStore[nSlot] + nStored);
            EXPECT_EQ(stored, std::vector<uint16_t>(lines[i].begin(), lines[i].begin() + nStored));
        }
    }

    CFakeTorv m_fake;
    CRecordingFrame m_frame;
    CAcquisition m_acq;
};

// The local time recordings are named after: 7 March 2014, 9:05:00.
inline std::tm March7th2014At9h05() {
    return LocalTm(2014, 3, 7, 9, 5);
}

// Recordings into a folder of the test's own, named as on March7th2014At9h05.
class RecordingTest : public AcquisitionTest {
protected:
    RecordingTest() : m_strOldAppFolder(g_strAppFolder) {
        g_strAppFolder = m_folder.string() + "/";
        m_acq.m_pfnLocalTime = &March7th2014At9h05;
    }
    ~RecordingTest() override {
        Stop();
        g_strAppFolder = m_strOldAppFolder;
    }

    // Switches recording off and waits until its files are on the disk.
    void Stop() {
        m_acq.StopRecording();
        m_acq.WaitForRecorder();
    }

    CTempFolder m_temp;
    const std::filesystem::path m_folder = m_temp.Path();
    std::string m_strOldAppFolder;
};

// Samples 0, 1, 2 ... n - 1 offset by nBase, none of them a marker word.
inline std::vector<uint16_t> Ramp(int n, int nBase = 0) {
    std::vector<uint16_t> v(n);
    for (int i = 0; i < n; ++i)
        v[i] = static_cast<uint16_t>((nBase + i) % 0x4000);
    return v;
}

// The all-ready stream of the given lines: each behind a marker, and one more
// marker that closes the last.
inline std::vector<uint16_t> StreamOf(const std::vector<std::vector<uint16_t>>& lines) {
    std::vector<uint16_t> stream;
    for (const auto& line : lines) {
        stream.push_back(LINE_MARKER_FIRST);
        stream.push_back(LINE_MARKER_SECOND);
        stream.insert(stream.end(), line.begin(), line.end());
    }
    stream.push_back(LINE_MARKER_FIRST);
    stream.push_back(LINE_MARKER_SECOND);
    return stream;
}
