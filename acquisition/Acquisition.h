// The device and acquisition state that the main frame owns, with the two fetch
// operations that fill the line store and the stream recorder that drains the
// ring into rolling 16 MiB files. No window is needed: the frame drives it from
// its view's timer, tests and benchmarks drive it directly.
#pragma once

#include "AcquisitionBuffers.h"
#include "FrameWindow.h"
#include "JournalWriter.h"
#include "LineMarker.h"
#include "MonitorState.h"
#include "PixelStats.h"
#include "ProgressPanel.h"
#include "RecordWriter.h"
#include "StreamStats.h"
#include "TorvApi.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

enum : int { FETCH_IMAGE_BY_IMAGE = 0, FETCH_ALL_READY_DATA = 1 };
enum : int { RECORD_OFF = 0, RECORD_ARMED = 1, RECORD_WRITING = 2 };

// How long a closing frame lets a running capture to file go on, and then a
// library call that does not return.
inline constexpr std::chrono::milliseconds CLOSING_CAPTURE_GRACE{1000};

inline constexpr int RECORD_FILE_BYTES = 16777216; // 16 MiB per recording file
inline constexpr int RING_BYTES = RING_SAMPLES * 2;
inline constexpr int IMAGE_LINE_MAX_BYTES = 1024;
// A fetch takes data for about this long at most and leaves the rest to the
// next tick, so that the window keeps answering: image by image would
// otherwise stay in its loop for good when the library announces lines faster
// than they are taken, and all ready data would hold the window for as long as
// a backlog of hundreds of megabytes takes.
inline constexpr std::chrono::milliseconds FETCH_TIME_BUDGET{40};

class CAcquisition {
public:
    explicit CAcquisition(const TorvApi& torv);
    CAcquisition(const CAcquisition&) = delete;
    CAcquisition& operator=(const CAcquisition&) = delete;
    ~CAcquisition();

    // Positions, counters and arrays back to empty (after Uninit. and Close).
    // The recorder stays as it is and goes on with what arrives next; the line
    // lengths and numbers are left alone.
    void ResetAcquisition();

    // One line at a time from the library; true when a line of acceptable size
    // was announced.
    bool FetchImageByImage();
    // The whole ready stream into the ring, cut into lines at the markers; true
    // when at least one line was completed.
    bool FetchAllReadyData();
    // What the fetches call for their data: the device library, or a recording
    // played in its place until this is called with null again.
    void SetFetchSource(const TorvApi* pSource) { m_pFetchSource = pSource; }
    bool FetchesFromDevice() const { return m_pFetchSource == nullptr; }
    // The last fetch ended with data ready that it did not take (its time was
    // up or a call failed; in image by image, a count that fails only says
    // that no line is ready): the view's next tick fetches again.
    bool m_bFetchUnfinished = false;

    // The "Write Files" switch: arms the recorder from the newest sample on, or
    // switches it off and closes its file. Returns whether recording is now on.
    bool ToggleRecording();
    // Switches the recorder off; its file is closed once the writer thread has
    // written what was handed to it. szWhy goes into the journal.
    void StopRecording(const char* szWhy = "operator");
    // Hands the pending samples, from m_nRecordPos up to m_nWritePos, to the
    // writer thread. bOneLine: they are one whole line (image by image);
    // otherwise lines are told by their markers.
    void RecordNewSamples(bool bOneLine = false);
    // Hands over what the recorder took during a fetch (each fetch ends with
    // it) and reports what the writer thread met.
    void FlushRecording();
    // Says what the writer thread met: a file it could not create (recording
    // waits and tries again), write or complete (recording stops), and lines
    // the full queue made the recorder leave out. The frame also asks while
    // nothing is fetched.
    void PollRecorder();
    // Waits until every file handed to the writer thread is written (and a
    // stopped recording's last file closed), or the thread waits for a file
    // of a recording that goes on, then reports as PollRecorder.
    void WaitForRecorder();
    // The next recording file begins with the next samples handed over; the
    // writer thread creates it, named after the local time, when they reach it.
    void OpenRecordFile();
    // What the files of the recording switched on last hold, as the writer
    // thread counted what reached them, and the lines not recorded (left out
    // here while the queue was full, or lost there).
    RecordedFigures Recorded() const;
    // The files that recording created, in order, and its journal (empty when
    // there is none): after WaitForRecorder, all of them.
    std::vector<std::string> RecordedFiles() const { return m_recordWriter.Files(); }
    std::string RecordedJournal() const { return m_recordWriter.JournalPath(); }

    // The journal beside the recording (JournalEvent.h names the kinds): an
    // event while "Write Files" is on, at the whole lines its files hold once
    // what was recorded before it is written. Events before the first file is
    // created wait for it; with recording off they go nowhere. The fetch's
    // thread.
    void Journal(std::string_view strKind, JsonValue fields = JsonValue::Object());
    // The fields "recording_started" adds after the versions (the settings)
    // and those of a "temperature", every 10 s of fetching (null: none read);
    // set by the frame and the command line.
    std::function<JsonValue()> m_journalStartFields;
    std::function<JsonValue()> m_journalTemperature;
    // The clock that stamps the journal's events (replaceable in tests).
    std::chrono::system_clock::time_point (*m_pfnJournalNow)() = &std::chrono::system_clock::now;

    // The device monitor thread: follows the device state, its debug text and
    // the debug stream value, and carries out a capture to file when
    // m_nCaptureToFileLines asks for one. Started once; a second call does nothing.
    void StartMonitorThread();
    // Asks the monitor thread to end after its pass and waits for it: at most
    // `grace` for a capture to file, which is then cut short by closing the
    // device, and at most `grace` more; a thread still inside a library call
    // then is left behind, cut off from the frame, and standard error says so.
    void StopMonitorThread(std::chrono::milliseconds grace = CLOSING_CAPTURE_GRACE);
    // "Start Writing" with nLines (nothing when 0 or less): pPanel shows "0 %",
    // the capture's percentages and its result.
    void ArmCaptureToFile(int nLines, IProgressPanel* pPanel);
    // The capture to file's progress, from the library's thread: "42 %" to the
    // panel that g_pProgressPanel names.
    static void CaptureToFileProgress(int nPercent);

    // Source of the local time that names recording files (replaceable in tests).
    std::tm (*m_pfnLocalTime)() = &CurrentLocalTime;
    // Clock that bounds a fetch (replaceable in tests).
    std::chrono::steady_clock::time_point (*m_pfnNow)() = &std::chrono::steady_clock::now;
    static std::tm CurrentLocalTime();

    const TorvApi& m_torv;
    IFrameWindow* m_hFrameWnd = nullptr;
    // Writes the recording files; the recorder below feeds it.
    CRecordWriter m_recordWriter;

    // User-interface thread only.
    CStreamStats m_streamStats; // fed by the fetches, counted from capture start
    // Every pixel's statistics, fed by the fetches while m_bPixelStats is on
    // (its width and resets are the caller's).
    CPixelStats m_pixelStats;
    bool m_bPixelStats = false;
    // Each line as it is stored, for a measurement run: the stored samples (the
    // first LINE_SLOT_SAMPLES at most) and the line's length.
    std::function<void(const uint16_t*, int)> m_lineSink;
    int m_nReadPos = 0;
    int m_nWritePos = 0;
    uint32_t m_nLineCount = 0; // wraps like the line numbers, never overflows
    int m_nLineIndex = 0;
    int m_nRecordPos = 0;
    int m_nLineSize = 0;
    int m_nBrightness = 0;
    int m_nRecordState = RECORD_OFF;
    int m_nRecordFileBytes = 0;    // handed to the file begun last
    uint64_t m_nLinesLeftOut = 0;  // since "Write Files" was switched on: the queue was full
    int m_nRecordOpenError = 0;    // errno of the last file not created; 0 once one is
    int m_nFetchMode = FETCH_ALL_READY_DATA;
    int m_bAutoUpdate = 0;
    int m_bPatternGenerator = 0;
    int m_bOscilloscope = 0;
    int m_bUpdateEverySecond = 0;
    char m_szRecordFilePath[4352] = {}; // the recording file created last, for messages

    // Shared with the device monitor thread, which holds it too.
    const std::shared_ptr<CMonitorState> m_pMonitor = std::make_shared<CMonitorState>(m_torv);
    std::atomic<int>& m_nCaptureToFileLines = m_pMonitor->m_nCaptureToFileLines;
    std::atomic<uint32_t>& m_dwDebugStream = m_pMonitor->m_dwDebugStream;
    std::atomic<int>& m_nDeviceState = m_pMonitor->m_nDeviceState;
    std::atomic<uint8_t>& m_bMonitorStopped = m_pMonitor->m_bMonitorStopped;
    std::atomic<uint8_t>& m_bMonitorStopRequest = m_pMonitor->m_bMonitorStopRequest;
    std::thread m_monitorThread;

private:
    const TorvApi& FetchSource() const { return m_pFetchSource ? *m_pFetchSource : m_torv; }
    const TorvApi* m_pFetchSource = nullptr;

    // True when the thread ended within the limit.
    bool WaitForMonitor(std::chrono::milliseconds limit) const;

    void CountLine(int nLength);
    void StoreLine(int nStart, int nLength);
    void StoreImageLine(int nBytes);
    bool CapturePiece(int nBytes);
    bool FrameLines();
    void RecordStretch(int nPos, int nSamples, bool bOneLine);
    int LastLineStart(int nPos, int nSamples) const;
    int SkipToLineStart(int nPos, int nSamples);
    int SkipLine(int nSamples);
    std::size_t RecordReserveSamples() const;
    bool RecordQueueHasRoom() const;
    void SayLinesNotRecorded(uint64_t nLines, bool bEnded = false);
    void WriteRun(int nPos, int nSamples);
    void WriteSamples(int nPos, int nSamples);
    void OnRecorderNotice(const RecordWriterNotice& notice);
    void ReportWriterFailure(const RecordWriterNotice& failure);
    // The recorder's problem for the operator and, as kind, for the journal.
    void SayRecorderProblem(const std::wstring& strText, const char* szKind);
    void JournalDue();
    JsonValue JournalStartFields() const;
    std::chrono::steady_clock::time_point m_nextTemperature;

    // The recorder's own, on the user-interface thread.
    int m_nRecording = 0;             // counts the times "Write Files" was switched on
    bool m_bFirstFileBegun = false;   // this recording's first file was handed over
    bool m_bRecordDropping = false;   // leaving lines out until one starts with room in the queue
    uint16_t m_wDropCarry = 0;        // the last sample left out, for a marker across two stretches
    uint64_t m_nLinesNotRecordedSaid = 0;
    void PostCounters();
};
