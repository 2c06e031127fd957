// The recorder against a disk that cannot keep up: a writer held inside its
// first write, and a disk paced at a quarter of the stream. Lines are left out
// whole, counted exactly, said, and recording goes on.
#include "AcquisitionFixture.h"
#include "EventWait.h"
#include "JournalReader.h"
#include "RecordFileThrottle.h"
#include "RecordingNames.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numeric>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kLineSamples = 512;

// Line n (below 40000) as the device sends it image by image: its number,
// then samples that follow from it, all below the marker's values.
std::vector<uint16_t> ImageLine(int n) {
    std::vector<uint16_t> line(kLineSamples);
    line[0] = static_cast<uint16_t>(n);
    for (int i = 1; i < kLineSamples; ++i)
        line[i] = static_cast<uint16_t>((n * 7 + i) % 40000);
    return line;
}

// The same line in the stream, behind its marker.
std::vector<uint16_t> MarkedLine(int n) {
    std::vector<uint16_t> line(kLineSamples + 2);
    line[0] = LINE_MARKER_FIRST;
    line[1] = LINE_MARKER_SECOND;
    const std::vector<uint16_t> samples = ImageLine(n);
    std::copy(samples.begin(), samples.end(), line.begin() + 2);
    return line;
}

// The writer's first write waits here until the test opens the gate.
struct WriteGate {
    std::mutex mutex;
    std::condition_variable opened;
    bool bOpen = false;
};
WriteGate* g_pGate = nullptr;

ssize_t GatedWrite(int fd, const void* pData, std::size_t nBytes) {
    std::unique_lock lock(g_pGate->mutex);
    g_pGate->opened.wait(lock, [] { return g_pGate->bOpen; });
    return ::write(fd, pData, nBytes);
}

class RecorderQueueFullTest : public RecordingTest {
protected:
    RecorderQueueFullTest() {
        static int nSecond = 0;
        m_acq.m_pfnLocalTime = [] {
            std::tm t{};
            t.tm_year = 124;
            t.tm_mday = 1;
            t.tm_sec = nSecond++ % 60;
            return t;
        };
        m_acq.m_recordWriter.SetQueueBytes(256 * 1024);
        g_pGate = &m_gate;
    }
    ~RecorderQueueFullTest() override {
        OpenGate();
        Stop();
        m_acq.m_recordWriter.SetIo(kSystemRecordFileIo);
        g_pGate = nullptr;
    }

    void OpenGate() {
        const std::lock_guard lock(m_gate.mutex);
        m_gate.bOpen = true;
        m_gate.opened.notify_all();
    }

    // The numbers of the lines the recording holds, in order; every line must
    // be whole and as sent.
    std::vector<int> RecordedLines(bool bMarked) const {
        return RecordedLines(RecordingsInWrittenOrder(m_folder), bMarked);
    }
    static std::vector<int> RecordedLines(const std::vector<fs::path>& files, bool bMarked) {
        std::vector<uint16_t> samples;
        for (const fs::path& file : files) {
            const std::size_t nAt = samples.size();
            samples.resize(nAt + fs::file_size(file) / 2);
            std::ifstream(file, std::ios::binary)
                .read(reinterpret_cast<char*>(samples.data() + nAt),
                      static_cast<std::streamsize>(2 * (samples.size() - nAt)));
        }
        const std::size_t nStride = kLineSamples + (bMarked ? 2 : 0);
        std::vector<int> numbers;
        for (std::size_t nAt = 0; nAt < samples.size(); nAt += nStride) {
            const std::vector<uint16_t> line(samples.begin() + static_cast<std::ptrdiff_t>(nAt),
                                             samples.begin() + static_cast<std::ptrdiff_t>(
                                                                   std::min(nAt + nStride, samples.size())));
            const int n = line.at(bMarked ? 2 : 0);
            EXPECT_EQ(line, bMarked ? MarkedLine(n) : ImageLine(n)) << "at sample " << nAt;
            numbers.push_back(n);
        }
        return numbers;
    }

    // A first run of lines kept, a gap of lines left out, the rest kept.
    static void ExpectOneGap(const std::vector<int>& numbers, int nSent, uint64_t nLeftOut) {
        ASSERT_FALSE(numbers.empty());
        EXPECT_EQ(numbers.size() + nLeftOut, static_cast<std::size_t>(nSent));
        EXPECT_EQ(numbers.front(), 0);
        EXPECT_EQ(numbers.back(), nSent - 1);
        int nGaps = 0;
        for (std::size_t i = 1; i < numbers.size(); ++i)
            nGaps += numbers[i] != numbers[i - 1] + 1;
        EXPECT_EQ(nGaps, 1);
    }

    // The next nLines lines of the stream, each behind its marker, in one fetch.
    void FetchMarkedLines(int nLines) {
        std::vector<uint16_t> stream;
        for (int i = 0; i < nLines; ++i, ++m_nSent) {
            const std::vector<uint16_t> line = MarkedLine(m_nSent);
            stream.insert(stream.end(), line.begin(), line.end());
        }
        m_fake.AppendStream(stream);
        m_acq.FetchAllReadyData();
    }

    WriteGate m_gate;
    int m_nSent = 0; // lines sent so far
};

} // namespace

TEST_F(RecorderQueueFullTest, StreamLeavesOutWholeLinesWhileTheDiskStallsAndGoesOnAfter) {
    RecordFileIo io = kSystemRecordFileIo;
    io.pfnWrite = &GatedWrite;
    m_acq.m_recordWriter.SetIo(io);
    // The ring's end falls between the two words of line 300's marker, which
    // is left out.
    StartAt(RING_SAMPLES - ((kLineSamples + 2) * 300 + 1));
    m_acq.ToggleRecording();
    for (int i = 0; i < 40; ++i) // 800 kB behind a 256 KiB queue that does not drain
        FetchMarkedLines(19);
    EXPECT_GT(m_acq.Recorded().nLinesNotRecorded, 0u);
    ASSERT_EQ(m_frame.m_reports.size(), 1u) << "said once while it goes on";
    EXPECT_EQ(m_frame.m_reports[0].rfind(L"Disk too slow: ", 0), 0u);
    EXPECT_EQ(m_acq.m_nRecordState, RECORD_WRITING);

    OpenGate();
    m_acq.WaitForRecorder();
    FetchMarkedLines(30); // room again: recorded from the next line's start
    m_acq.StopRecording();
    m_acq.WaitForRecorder();

    const std::vector<int> numbers = RecordedLines(true);
    const RecordedFigures recorded = m_acq.Recorded();
    ExpectOneGap(numbers, m_nSent, recorded.nLinesNotRecorded);
    ASSERT_EQ(m_frame.m_reports.size(), 2u) << "the total, said again at the stop";
    EXPECT_EQ(m_frame.m_reports[1], L"Disk too slow: " +
                                        std::to_wstring(recorded.nLinesNotRecorded) +
                                        L" lines not recorded");
    // The journal counts the lines the files hold (the last has no marker
    // after it), the gap left out, and says the disk's trouble at its line.
    JournalContents journal;
    std::string strError;
    ASSERT_TRUE(
        ReadJournal(JournalPathFor(RecordingsInWrittenOrder(m_folder).front()), journal, strError))
        << strError;
    std::vector<std::string> kinds;
    for (const JournalEvent& event : journal.events)
        kinds.push_back(event.strKind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"recording_started", "disk_failure", "disk_failure",
                                               "recording_stopped"}));
    EXPECT_LT(journal.events[1].nLine, 300u) << "said when lines were first left out";
    EXPECT_EQ(journal.events.back().nLine, numbers.size() - 1);
    EXPECT_EQ(recorded.nLines, numbers.size() - 1);
}

TEST_F(RecorderQueueFullTest, ImageByImageLeavesOutWholeLines) {
    RecordFileIo io = kSystemRecordFileIo;
    io.pfnWrite = &GatedWrite;
    m_acq.m_recordWriter.SetIo(io);
    m_acq.ToggleRecording();
    int nSent = 0;
    const auto fetchLines = [&](int nLines) {
        for (int i = 0; i < nLines; ++i)
            m_fake.QueueLine(ImageLine(nSent++));
        m_acq.FetchImageByImage();
    };
    for (int i = 0; i < 10; ++i)
        fetchLines(50);
    EXPECT_GT(m_acq.Recorded().nLinesNotRecorded, 0u);
    OpenGate();
    m_acq.WaitForRecorder();
    fetchLines(20);
    m_acq.StopRecording();
    m_acq.WaitForRecorder();
    ExpectOneGap(RecordedLines(false), nSent, m_acq.Recorded().nLinesNotRecorded);
}

// The queue's room is what it was given less what the thread has written,
// also when a file's end falls inside a stretch. The lines go straight into
// the ring and to the recorder, as a fetch puts them there.
TEST_F(RecorderQueueFullTest, QueueThatFillsAcrossAFileBoundaryStaysWithinItsSize) {
    RecordFileIo io = kSystemRecordFileIo;
    io.pfnWrite = &GatedWrite;
    m_acq.m_recordWriter.SetIo(io);
    m_acq.m_recordWriter.SetQueueBytes(20 * 1024 * 1024);
    m_acq.ToggleRecording();
    int nSent = 0;
    for (int nFetch = 0; nFetch < 25; ++nFetch) { // 25.7 MB, the first file's end at 16.8 MB
        for (int i = 0; i < 1000; ++i, ++nSent) {
            const std::vector<uint16_t> line = MarkedLine(nSent);
            const int nFirst = std::min<int>(line.size(), RING_SAMPLES - m_acq.m_nWritePos);
            std::memcpy(g_wSampleRing + m_acq.m_nWritePos, line.data(), 2 * nFirst);
            std::memcpy(g_wSampleRing, line.data() + nFirst, 2 * (line.size() - nFirst));
            m_acq.m_nWritePos = RingPos(m_acq.m_nWritePos + static_cast<int>(line.size()));
        }
        m_acq.RecordNewSamples();
        m_acq.FlushRecording();
    }
    EXPECT_GT(m_acq.Recorded().nLinesNotRecorded, 0u);
    OpenGate();
    m_acq.StopRecording();
    m_acq.WaitForRecorder();
    const RecordedFigures recorded = m_acq.Recorded();
    EXPECT_GT(recorded.nBytes, 16u * 1024 * 1024);
    EXPECT_LE(recorded.nBytes, 20u * 1024 * 1024);
    const std::vector<int> numbers = RecordedLines(true);
    EXPECT_EQ(numbers.size() + recorded.nLinesNotRecorded, static_cast<std::size_t>(nSent));
}

// About 4 MB/s of lines fetched every 10 ms onto a disk of 0.5 MB/s, two
// hundred fetches and on until the queue has left lines out (counted, not
// timed: a loaded machine's fetches may come slower than the disk): the files
// hold whole lines, and they with the count are every line.
TEST_F(RecorderQueueFullTest, DiskAtAQuarterOfTheStreamCountsEveryLineItLeavesOut) {
    m_acq.m_recordWriter.SetIo(ThrottledRecordFileIo(5e5));
    m_acq.ToggleRecording();
    int nSent = 0;
    for (int nFetch = 0; (nFetch < 200 || m_acq.Recorded().nLinesNotRecorded == 0) && nSent < 40000;
         ++nFetch) {
        std::vector<uint16_t> stream;
        for (int i = 0; i < 40; ++i, ++nSent) {
            const std::vector<uint16_t> line = MarkedLine(nSent);
            stream.insert(stream.end(), line.begin(), line.end());
        }
        m_fake.AppendStream(stream);
        m_acq.FetchAllReadyData();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_acq.StopRecording();
    m_acq.WaitForRecorder();

    const std::vector<int> numbers = RecordedLines(true);
    const RecordedFigures recorded = m_acq.Recorded();
    EXPECT_EQ(numbers.size() + recorded.nLinesNotRecorded, static_cast<std::size_t>(nSent));
    EXPECT_EQ(recorded.nLines, numbers.size() - 1) << "as the journal counts them";
    EXPECT_GT(recorded.nLinesNotRecorded, 0u);
    for (std::size_t i = 1; i < numbers.size(); ++i)
        ASSERT_LT(numbers[i - 1], numbers[i]) << "in order, none twice";
    EXPECT_EQ(m_acq.m_nRecordState, RECORD_OFF);
    EXPECT_TRUE(m_frame.m_checks.empty()) << "recording went on until it was stopped";
}

// A folder that takes no new file for longer than the queue lasts (a share
// that went away, a full inode table): the queue fills behind the file the
// writer waits for, and lines are left out whole. Once the folder is back the
// files hold whole lines in order, and they with the count are every line;
// the figures and the journal say what the files hold.
TEST_F(RecorderQueueFullTest, FolderThatTakesNoNewFileForAWhileLeavesOutWholeLinesCounted) {
    m_acq.m_recordWriter.SetQueueBytes(1024 * 1024);
    const fs::path later = m_folder / "later";
    m_acq.ToggleRecording();
    // Up to some 50 lines before the first file's end, the disk keeping up.
    const int nFirstFileLines = 16777216 / (2 * (kLineSamples + 2));
    while (m_nSent < nFirstFileLines - 50) {
        FetchMarkedLines(std::min(400, nFirstFileLines - 50 - m_nSent));
        m_acq.WaitForRecorder();
    }
    SetRecordFolder(later.string() + "/"); // the next file's folder is missing
    for (int i = 0; i < 20; ++i)           // 2 MB behind a 1 MiB queue
        FetchMarkedLines(100);
    m_acq.WaitForRecorder(); // the writer waits for the folder
    EXPECT_EQ(m_acq.m_nRecordOpenError, ENOENT);
    EXPECT_GT(m_acq.Recorded().nLinesNotRecorded, 0u);
    const std::wstring strWaits = L"Cannot create recording file " + later.wstring() +
                                  L"/2024.1.1_0.0.";
    EXPECT_EQ(std::count_if(m_frame.m_reports.begin(), m_frame.m_reports.end(),
                            [&](const std::wstring& strReport) {
                                return strReport.rfind(strWaits, 0) == 0;
                            }),
              1);

    fs::create_directory(later);
    const auto giveUp = std::chrono::steady_clock::now() + kEventWait; // against a hang only
    while (m_acq.m_nRecordOpenError != 0 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // the writer tries again
        m_acq.PollRecorder();
    }
    ASSERT_EQ(m_acq.m_nRecordOpenError, 0) << "no file a minute after the folder came back";
    m_acq.WaitForRecorder();
    FetchMarkedLines(100); // room again: recorded from the next line's start
    m_acq.StopRecording();
    m_acq.WaitForRecorder();
    SetRecordFolder("");

    std::vector<fs::path> files = RecordingsInWrittenOrder(m_folder);
    const std::vector<fs::path> laterFiles = RecordingsInWrittenOrder(later);
    files.insert(files.end(), laterFiles.begin(), laterFiles.end());
    ASSERT_EQ(files.size(), 2u);
    const std::vector<int> numbers = RecordedLines(files, true);
    const RecordedFigures recorded = m_acq.Recorded();
    ExpectOneGap(numbers, m_nSent, recorded.nLinesNotRecorded);
    EXPECT_EQ(recorded.nFiles, 2);
    EXPECT_EQ(recorded.nBytes, std::accumulate(files.begin(), files.end(), uintmax_t{0},
                                               [](uintmax_t n, const fs::path& file) {
                                                   return n + fs::file_size(file);
                                               }));
    EXPECT_EQ(recorded.nLines, numbers.size() - 1);
    EXPECT_EQ(m_acq.RecordedFiles(),
              (std::vector<std::string>{files[0].string(), files[1].string()}));

    JournalContents journal;
    std::string strError;
    ASSERT_TRUE(ReadJournal(JournalPathFor(files[0]), journal, strError)) << strError;
    const JsonValue& totals = journal.events.back().fields;
    EXPECT_EQ(journal.events.back().strKind, "recording_stopped");
    EXPECT_EQ(journal.events.back().nLine, recorded.nLines);
    EXPECT_EQ(totals.Find("lines")->AsUnsigned(), recorded.nLines);
    EXPECT_EQ(totals.Find("bytes")->AsUnsigned(), recorded.nBytes);
    EXPECT_EQ(totals.Find("files")->AsUnsigned(), 2u);
    EXPECT_EQ(totals.Find("lines_not_recorded")->AsUnsigned(), recorded.nLinesNotRecorded);
}
