/*
 * Tests that the recorder writes exactly the fetched samples to disk. Each test feeds samples
 * through the fake device, as a stream or as queued lines, fetches them, then stops or waits for
 * the writer thread and compares the folder's files with samples whose values encode their
 * position. Files split at 16,777,216 bytes and take the next free name with a _2, _3 suffix.
 * CSpiedRecordFile sends the writer's system calls through RecordFileSpy to count flushes or fail
 * them with an errno, and CFileSizeLimit makes writes come back short. Failure tests then check
 * m_frame's reports and checks, the record state, Recorded() and the journal.
 */
#include "AcquisitionFixture.h"
#include "FileSizeLimit.h"
#include "JournalReader.h"
#include "RecordFile.h"
#include "RecordFileSpy.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Reinterprets the samples in host byte order, two bytes each, so that a file can be compared byte
// for byte with what was fed.
std::vector<uint8_t> BytesOf(const std::vector<uint16_t>& samples) {
    const auto* p = reinterpret_cast<const uint8_t*>(samples.data());
    return {p, p + samples.size() * 2};
}

// Samples whose value tells their place in the stream, so that a lost,
// repeated or misplaced sample shows.
std::vector<uint16_t> Numbered(std::size_t nFirst, std::size_t nCount) {
    std::vector<uint16_t> v(nCount);
    for (std::size_t i = 0; i < nCount; ++i)
        v[i] = static_cast<uint16_t>((nFirst + i) * 7 % 40000);
    return v;
}

// The recording files' calls go through the spy while it lives.
class CSpiedRecordFile {
public:
    explicit CSpiedRecordFile(CAcquisition& acq) : m_acq(acq) {
        // The spy is installed before SetIo, so the first call the writer makes through
        // kSpyRecordFileIo already finds it.
        g_pSpy = &m_spy;
        m_acq.m_recordWriter.SetIo(kSpyRecordFileIo);
    }
    ~CSpiedRecordFile() {
        // The recording is stopped and the writer waited for before g_pSpy is cleared, because the
        // Spy functions dereference g_pSpy on every call and the writer thread may still be making
        // them.
        m_acq.StopRecording();
        m_acq.WaitForRecorder();
        m_acq.m_recordWriter.SetIo(kSystemRecordFileIo);
        g_pSpy = nullptr;
    }
    CAcquisition& m_acq;
    RecordFileSpy m_spy;
};

class RecorderTest : public RecordingTest {
protected:
    // The recording files (each recording's journal beside its first is left out).
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            if (entry.path().extension() != ".journal")
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<uint8_t> Contents(const std::string& strName) const {
        std::ifstream file(m_folder / strName, std::ios::binary);
        // A file that does not exist reads as an empty vector, so a comparison against expected
        // bytes fails instead of throwing.
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
};

} // namespace

TEST_F(RecorderTest, SwitchedOnAndOffBeforeAFetchCreatesNoFile) {
    // ToggleRecording returns the new state: on, then off, with no fetch in between.
    EXPECT_TRUE(m_acq.ToggleRecording());
    EXPECT_FALSE(m_acq.ToggleRecording());
    m_fake.AppendStream(Numbered(0, 100));
    m_acq.FetchAllReadyData();
    EXPECT_TRUE(Files().empty());
}

TEST_F(RecorderTest, TwentyMiBGiveOneFullFileAndOneOf4MiBNamedByTheSecond) {
    const std::size_t nSamples = 10 * 1024 * 1024;
    const std::vector<uint16_t> stream = Numbered(0, nSamples);
    m_acq.ToggleRecording();
    // 10 Mi samples in fetches of 1 Mi samples make 20 MiB: one full 16 MiB file and 4 MiB in the
    // second.
    for (std::size_t nDone = 0; nDone < nSamples; nDone += 1024 * 1024) {
        m_fake.AppendStream(
            std::vector<uint16_t>(stream.begin() + nDone, stream.begin() + nDone + 1024 * 1024));
        m_acq.FetchAllReadyData();
    }
    Stop();
    EXPECT_EQ(m_acq.Recorded().nBytes, 2 * nSamples);
    EXPECT_EQ(m_acq.Recorded().nFiles, 2);
    m_acq.ToggleRecording();
    // A new switch resets the figures that Recorded() reports.
    EXPECT_EQ(m_acq.Recorded().nBytes, 0u) << "counted again from the switch";
    EXPECT_EQ(m_acq.Recorded().nFiles, 0);
    Stop();

    ASSERT_EQ(Files(), (std::vector<std::string>{"2014.3.7_9.5.0.dat", "2014.3.7_9.5.0_2.dat"}));
    std::vector<uint8_t> recorded = Contents("2014.3.7_9.5.0.dat");
    EXPECT_EQ(recorded.size(), 16777216u);
    const std::vector<uint8_t> second = Contents("2014.3.7_9.5.0_2.dat");
    EXPECT_EQ(second.size(), 4u * 1024 * 1024);
    recorded.insert(recorded.end(), second.begin(), second.end());
    EXPECT_TRUE(recorded == BytesOf(stream)) << "lost, repeated or reordered samples";
}

TEST_F(RecorderTest, WrappedPendingRunIsWrittenInStreamOrder) {
    // The ring's end falls 10 samples after the start, so the 30 samples arrive as 10 at the
    // ring's end and 20 from its beginning.
    StartAt(RING_SAMPLES - 10);
    m_acq.ToggleRecording();
    m_fake.AppendStream(Numbered(0, 30));
    m_acq.FetchAllReadyData();
    Stop();
    EXPECT_EQ(Contents(Files().at(0)), BytesOf(Numbered(0, 30)));
}

TEST_F(RecorderTest, RecordsOnlyWhatArrivesAfterTheSwitch) {
    m_fake.AppendStream(Numbered(0, 50));
    m_acq.FetchAllReadyData();
    m_acq.ToggleRecording();
    m_fake.AppendStream(Numbered(50, 20));
    m_acq.FetchAllReadyData();
    Stop();
    EXPECT_EQ(Contents(Files().at(0)), BytesOf(Numbered(50, 20)));
}

TEST_F(RecorderTest, FileThatCannotBeCreatedIsReportedAndTheSamplesWait) {
    // The folder does not exist yet, so creating the file fails with ENOENT while the 40 samples
    // stay queued.
    g_strAppFolder = (m_folder / "not-yet").string() + "/";
    m_acq.ToggleRecording();
    m_fake.AppendStream(Numbered(0, 40));
    m_acq.FetchAllReadyData();
    m_acq.WaitForRecorder(); // until the writer waits for the file
    ASSERT_EQ(m_frame.m_reports.size(), 1u);
    EXPECT_NE(m_frame.m_reports[0].find(L"not-yet/2014.3.7_9.5.0.dat"), std::wstring::npos);
    EXPECT_NE(m_frame.m_reports[0].find(L"No such file or directory"), std::wstring::npos);
    EXPECT_EQ(m_acq.m_nRecordOpenError, ENOENT) << "why it waits, for the status bar";
    m_fake.AppendStream(Numbered(40, 5));
    m_acq.FetchAllReadyData();
    m_acq.WaitForRecorder();
    EXPECT_EQ(m_frame.m_reports.size(), 1u) << "said once, not at every try";

    fs::create_directory(m_folder / "not-yet");
    m_fake.AppendStream(Numbered(45, 5));
    m_acq.FetchAllReadyData();
    Stop(); // the writer tries once more after the stop
    EXPECT_EQ(m_acq.m_nRecordOpenError, 0);
    // All three fetches, 40 + 5 + 5 samples, reach the one file, and nothing is counted as left
    // out.
    EXPECT_EQ(Contents("not-yet/2014.3.7_9.5.0.dat"), BytesOf(Numbered(0, 50)));
    EXPECT_EQ(m_acq.Recorded().nLinesNotRecorded, 0u);
}

TEST_F(RecorderTest, ExistingFileIsNeverReplaced) {
    std::ofstream(m_folder / "2014.3.7_9.5.0.dat") << "keep";
    m_acq.ToggleRecording();
    m_fake.AppendStream(Numbered(0, 4));
    m_acq.FetchAllReadyData();
    Stop();
    EXPECT_EQ(Contents("2014.3.7_9.5.0.dat"), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    // The name that is taken is skipped, and the samples go to the _2 file.
    EXPECT_EQ(Contents("2014.3.7_9.5.0_2.dat"), BytesOf(Numbered(0, 4)));
}

TEST_F(RecorderTest, ImageByImageLinesFollowEachOtherAcrossTheFileBoundary) {
    // 1022-byte lines: the 16 MiB boundary falls inside line 16417.
    const int nLines = 17000;
    std::vector<uint16_t> expected;
    m_acq.m_nFetchMode = FETCH_IMAGE_BY_IMAGE;
    m_acq.ToggleRecording();
    for (int i = 0; i < nLines; ++i) {
        // Each line holds 511 samples, 1022 bytes; 1022 × 16416 = 16,777,152, so the boundary
        // falls 64 bytes into the next line.
        const std::vector<uint16_t> line = Numbered(static_cast<std::size_t>(i) * 511, 511);
        m_fake.QueueLine(line);
        expected.insert(expected.end(), line.begin(), line.end());
        if (i % 1000 == 999)
            m_acq.FetchImageByImage();
    }
    // 17000 is a multiple of 1000, so the loop has already fetched every line and this fetch finds
    // nothing queued.
    m_acq.FetchImageByImage();
    Stop();

    ASSERT_EQ(Files().size(), 2u);
    std::vector<uint8_t> recorded = Contents("2014.3.7_9.5.0.dat");
    EXPECT_EQ(recorded.size(), 16777216u);
    const std::vector<uint8_t> second = Contents("2014.3.7_9.5.0_2.dat");
    recorded.insert(recorded.end(), second.begin(), second.end());
    EXPECT_TRUE(recorded == BytesOf(expected));
}

TEST_F(RecorderTest, ImageByImageLinesReachTheFileAtTheEndOfEachFetch) {
    m_acq.ToggleRecording();
    std::vector<uint16_t> expected;
    for (int nFetch = 0; nFetch < 3; ++nFetch) {
        for (int i = 0; i < 300; ++i) { // more than one gathering's worth per fetch
            const std::vector<uint16_t> line =
                Numbered(expected.size(), static_cast<std::size_t>(500 + nFetch));
            m_fake.QueueLine(line);
            expected.insert(expected.end(), line.begin(), line.end());
        }
        m_acq.FetchImageByImage();
        m_acq.WaitForRecorder();
        // After each fetch the file holds every line fetched so far, with nothing held back.
        EXPECT_EQ(Contents("2014.3.7_9.5.0.dat"), BytesOf(expected)) << "fetch " << nFetch;
    }
}

TEST_F(RecorderTest, GatheredLinesThatCannotBeWrittenAreReportedAndLeaveWholeSamples) {
    {
        // An odd limit of 100001 bytes against 200 × 512 samples = 204,800 bytes; the file is
        // expected to end at 100000, a whole sample.
        const CFileSizeLimit limit(100001);
        m_acq.ToggleRecording();
        for (int i = 0; i < 200; ++i)
            m_fake.QueueLine(Numbered(static_cast<std::size_t>(i) * 512, 512));
        m_acq.FetchImageByImage();
        m_acq.WaitForRecorder();
    }

    EXPECT_EQ(m_acq.m_nRecordState, RECORD_OFF);
    // The recording switch is shown unchecked once.
    EXPECT_EQ(m_frame.m_checks, std::vector<bool>{false});
    ASSERT_EQ(m_frame.m_reports.size(), 1u);
    EXPECT_NE(m_frame.m_reports[0].find(L"File too large"), std::wstring::npos);
    const std::vector<uint8_t> recorded = Contents("2014.3.7_9.5.0.dat");
    EXPECT_EQ(recorded.size(), 100000u);
    const std::vector<uint8_t> stream = BytesOf(Numbered(0, 200 * 512));
    EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), stream.begin()));
    EXPECT_EQ(m_acq.m_nLineCount, 200u) << "the fetch itself goes on";
}

TEST_F(RecorderTest, FailedWriteIsReportedStopsRecordingAndLeavesWholeSamples) {
    // A file-size limit of an odd byte count: the write that crosses it comes
    // back short, in the middle of a sample.
    {
        // 600000 samples are 1,200,000 bytes; the limit cuts the write at 1,000,001 and the file
        // keeps 1,000,000 bytes, 500000 whole samples.
        const CFileSizeLimit limit(1000001);
        m_acq.ToggleRecording();
        m_fake.AppendStream(Numbered(0, 600000));
        m_acq.FetchAllReadyData();
        m_acq.WaitForRecorder();
    }

    EXPECT_EQ(m_acq.m_nRecordState, RECORD_OFF);
    EXPECT_EQ(m_frame.m_checks, std::vector<bool>{false});
    ASSERT_EQ(m_frame.m_reports.size(), 1u);
    EXPECT_NE(m_frame.m_reports[0].find(L"2014.3.7_9.5.0.dat"), std::wstring::npos);
    EXPECT_NE(m_frame.m_reports[0].find(L"File too large"), std::wstring::npos);
    const std::vector<uint8_t> recorded = Contents("2014.3.7_9.5.0.dat");
    EXPECT_EQ(recorded.size(), 1000000u);
    const std::vector<uint8_t> stream = BytesOf(Numbered(0, 600000));
    EXPECT_TRUE(std::equal(recorded.begin(), recorded.end(), stream.begin()));
    EXPECT_FALSE(m_acq.m_recordWriter.FileOpen());
    EXPECT_EQ(m_acq.m_nLineCount, 0u) << "the fetch itself goes on";
    // The fetch has drained the fake stream even though recording stopped.
    EXPECT_EQ(m_fake.StreamLeftBytes(), 0u);
}

TEST_F(RecorderTest, ResetLeavesTheRecordingFileOpen) {
    m_acq.ToggleRecording();
    m_fake.AppendStream(Numbered(0, 8));
    m_acq.FetchAllReadyData();
    m_acq.ResetAcquisition();
    m_acq.WaitForRecorder();
    EXPECT_EQ(m_acq.m_nRecordState, RECORD_WRITING);
    EXPECT_TRUE(m_acq.m_recordWriter.FileOpen());
}

TEST_F(RecorderTest, SplitWhoseNextFileCannotBeCreatedKeepsTheRestQueued) {
    // A file holds 16,777,216 bytes, 8,388,608 samples; the first fetch leaves it 100 samples
    // short of full.
    const std::size_t nFull = 16777216 / 2;
    m_acq.ToggleRecording();
    m_fake.AppendStream(Numbered(0, nFull - 100));
    m_acq.FetchAllReadyData();
    m_acq.WaitForRecorder(); // the first file is there before its folder goes

    // This also removes the first file while it is open; 100 of the next 200 samples fill it, and
    // the other 100 need a new file.
    fs::remove_all(m_folder); // the next file cannot be created
    m_fake.AppendStream(Numbered(nFull - 100, 200));
    m_acq.FetchAllReadyData();
    m_acq.WaitForRecorder();
    EXPECT_EQ(m_frame.m_reports.size(), 1u);

    fs::create_directory(m_folder);
    m_fake.AppendStream(Numbered(nFull + 100, 50));
    m_acq.FetchAllReadyData();
    Stop();
    // After the folder comes back the name is free again; the new file holds the 100 queued
    // samples and the 50 that follow.
    EXPECT_EQ(Contents("2014.3.7_9.5.0.dat"), BytesOf(Numbered(nFull, 150)));
}

TEST_F(RecorderTest, ResetWhileWritingGoesOnWithWhatArrivesNext) {
    m_acq.ToggleRecording();
    m_fake.AppendStream(Numbered(0, 1000));
    m_acq.FetchAllReadyData();
    m_acq.ResetAcquisition(); // "Close" or "Uninit." while recording
    m_fake.AppendStream(Numbered(1000, 10));
    m_acq.FetchAllReadyData();
    Stop();
    // The writer keeps its place in the stream across the reset, so the 10 later samples follow
    // the first 1000 directly.
    EXPECT_EQ(Contents("2014.3.7_9.5.0.dat"), BytesOf(Numbered(0, 1010)))
        << "the cleared ring is no part of the stream";
}

TEST_F(RecorderTest, FetchThatBringsNothingWritesNothing) {
    m_acq.ToggleRecording();
    m_fake.AppendStream(Numbered(0, 6));
    m_acq.FetchAllReadyData();
    m_acq.FetchAllReadyData();
    Stop();
    EXPECT_EQ(Files(), std::vector<std::string>{"2014.3.7_9.5.0.dat"});
    EXPECT_EQ(Contents("2014.3.7_9.5.0.dat"), BytesOf(Numbered(0, 6)));
}

TEST_F(RecorderTest, EveryFileCountsItsBytesFromZero) {
    const std::size_t nFull = 16777216 / 2;
    // A first recording that stops 4 bytes short of a full file; the second
    // recording's file holds its 8 bytes whole.
    m_acq.ToggleRecording();
    // The first recording's file holds nFull - 2 samples.
    m_fake.AppendStream(Numbered(0, nFull - 2));
    m_acq.FetchAllReadyData();
    Stop();
    m_acq.ToggleRecording();
    m_fake.AppendStream(Numbered(nFull, 4));
    m_acq.FetchAllReadyData();
    Stop();
    EXPECT_EQ(Contents("2014.3.7_9.5.0_2.dat"), BytesOf(Numbered(nFull, 4)));

    // After a split the new file counts what went into it: 100 bytes now, so it
    // is full after nFull - 50 more samples and the next sample opens a third.
    m_acq.ToggleRecording();
    // nFull + 50 samples fill _3 and put 50 into _4; the nFull - 50 that follow fill _4 exactly.
    m_fake.AppendStream(Numbered(0, nFull + 50));
    m_acq.FetchAllReadyData();
    m_fake.AppendStream(Numbered(nFull + 50, nFull - 50));
    m_acq.FetchAllReadyData();
    m_acq.WaitForRecorder(); // files are created by the writer thread
    // Four files: the first recording's, _2, _3 and the full _4.
    EXPECT_EQ(Files().size(), 4u);
    m_fake.AppendStream(Numbered(2 * nFull, 1));
    m_acq.FetchAllReadyData();
    Stop();
    // _4 holds samples nFull to 2 × nFull - 1 of the third recording's stream, and the single
    // extra sample opens _5.
    EXPECT_EQ(Contents("2014.3.7_9.5.0_4.dat"), BytesOf(Numbered(nFull, nFull)));
    EXPECT_EQ(Contents("2014.3.7_9.5.0_5.dat"), BytesOf(Numbered(2 * nFull, 1)));
}

TEST_F(RecorderTest, FirstPartOfAWrappedTakeIsRecordedBeforeTheSecondCall) {
    StartAt(RING_SAMPLES - 10);
    m_acq.ToggleRecording();
    m_fake.AppendStream(Numbered(0, 30));
    // The wrapped take needs two TORVCaptureBuffer calls; the first succeeds and the second fails.
    m_fake.Script("TORVCaptureBuffer", {FakeReply{}, FakeReply::Fail()});
    m_acq.FetchAllReadyData();
    Stop();
    // The 10 samples from the ring's end were recorded before the failing call, and they are kept.
    EXPECT_EQ(Contents(Files().at(0)), BytesOf(Numbered(0, 10)));
}

TEST_F(RecorderTest, LaterPieceThatFailsKeepsWhatTheEarlierPiecesRecorded) {
    // One piece and 1000 more samples; the second piece's call fails.
    const int nPieceSamples = FETCH_PIECE_BYTES / 2;
    m_acq.ToggleRecording();
    m_fake.AppendStream(Numbered(0, nPieceSamples + 1000));
    m_fake.Script("TORVCaptureBuffer", {FakeReply{}, FakeReply::Fail()});
    m_acq.FetchAllReadyData();
    // The only message posted is WM_ACQ_COUNTERS.
    EXPECT_EQ(m_frame.m_messages, std::vector<AcqMessage>{WM_ACQ_COUNTERS});
    Stop();
    EXPECT_EQ(Contents(Files().at(0)), BytesOf(Numbered(0, nPieceSamples)));
}

TEST_F(RecorderTest, FileClosedAtItsBoundaryOrAtTheStopIsFlushedToTheDisk) {
    const CSpiedRecordFile spied(m_acq);
    m_acq.ToggleRecording();
    // Ten fetches of 1 Mi samples make 20 MiB, crossing the 16 MiB boundary once.
    for (int i = 0; i < 10; ++i) {
        m_fake.AppendStream(Numbered(static_cast<std::size_t>(i) * 1024 * 1024, 1024 * 1024));
        m_acq.FetchAllReadyData();
    }
    m_acq.WaitForRecorder();
    EXPECT_EQ(spied.m_spy.nDataSyncs, 1) << "the full file, at its boundary";
    Stop();
    EXPECT_EQ(spied.m_spy.nDataSyncs, 2) << "the last file, at the stop";
    EXPECT_TRUE(m_frame.m_reports.empty());
}

// The disk reports a failure only when the file is flushed: at the 16 MiB
// boundary or at the stop. Either way it is said and recording stops.
TEST_F(RecorderTest, FlushThatFailsWhenAFileIsClosedIsReported) {
    for (const bool bAtBoundary : {true, false}) {
        m_frame.m_reports.clear();
        m_frame.m_checks.clear();
        const CSpiedRecordFile spied(m_acq);
        g_pSpy->nDataSyncError = EIO;
        m_acq.ToggleRecording();
        // Nine fetches make 18 MiB, which closes the first file at its boundary; a single fetch
        // followed by StopRecording closes it at the stop.
        const int nFetches = bAtBoundary ? 9 : 1;
        for (int i = 0; i < nFetches; ++i) {
            m_fake.AppendStream(Numbered(0, 1024 * 1024));
            m_acq.FetchAllReadyData();
        }
        if (!bAtBoundary)
            m_acq.StopRecording();
        m_acq.WaitForRecorder();

        EXPECT_EQ(m_acq.m_nRecordState, RECORD_OFF) << bAtBoundary;
        EXPECT_EQ(m_frame.m_checks, std::vector<bool>{false});
        ASSERT_EQ(m_frame.m_reports.size(), 1u);
        EXPECT_NE(m_frame.m_reports[0].find(L"Recording file could not be completed"),
                  std::wstring::npos);
        EXPECT_NE(m_frame.m_reports[0].find(L"Input/output error"), std::wstring::npos);
        // Folder and spy are reset at the end of each pass; the spy is restored when `spied`
        // leaves scope.
        EXPECT_EQ(Files().size(), 1u) << "a next file begun before the failure was known is removed";
        Stop();
        fs::remove_all(m_folder);
        fs::create_directory(m_folder);
    }
}

// The last file of a recording is closed after its stop, when the next
// recording may already run: its failure is said, and the next one goes on.
TEST_F(RecorderTest, FailureOfAStoppedRecordingsLastFileLeavesTheNextRecordingRunning) {
    const CSpiedRecordFile spied(m_acq);
    g_pSpy->nDataSyncError = EIO;
    m_acq.ToggleRecording();
    m_fake.AppendStream(Numbered(0, 100));
    m_acq.FetchAllReadyData();
    // Off and on again: the first recording's file is closed by the writer after the second
    // recording has begun, and its flush fails.
    m_acq.ToggleRecording();
    m_acq.ToggleRecording();
    m_fake.AppendStream(Numbered(100, 100));
    m_acq.FetchAllReadyData();
    m_acq.WaitForRecorder();
    g_pSpy->nDataSyncError = 0; // the writer is idle now

    ASSERT_EQ(m_frame.m_reports.size(), 1u);
    // The report names the first recording's file.
    EXPECT_NE(m_frame.m_reports[0].find(L"2014.3.7_9.5.0.dat: Input/output error"),
              std::wstring::npos);
    EXPECT_EQ(m_acq.m_nRecordState, RECORD_WRITING);
    EXPECT_TRUE(m_frame.m_checks.empty());
    m_fake.AppendStream(Numbered(200, 100));
    m_acq.FetchAllReadyData();
    Stop();
    EXPECT_EQ(m_frame.m_reports.size(), 1u);
    // The second recording's file takes the next name and holds all its samples, 100 to 299.
    EXPECT_EQ(Contents("2014.3.7_9.5.0_2.dat"), BytesOf(Numbered(100, 200)));
}

// A write that fails (a full disk, a file-size limit): the figures and the
// journal's totals are what the file holds, and the lines that did not reach
// it are counted as not recorded.
TEST_F(RecorderTest, FailedWriteLeavesFiguresAndJournalAsTheFileHoldsThem) {
    std::vector<std::vector<uint16_t>> lines;
    for (int i = 0; i < 1000; ++i)
        lines.push_back(Numbered(static_cast<std::size_t>(i) * 512, 512));
    {
        const CFileSizeLimit limit(524288);
        m_acq.ToggleRecording();
        m_fake.AppendStream(StreamOf(lines));
        m_acq.FetchAllReadyData();
        m_acq.WaitForRecorder();
    }
    m_acq.WaitForRecorder(); // the stop the failure caused, carried out
    const RecordedFigures recorded = m_acq.Recorded();
    const std::vector<uint8_t> file = Contents("2014.3.7_9.5.0.dat");
    ASSERT_EQ(file.size(), 524288u);
    EXPECT_EQ(recorded.nBytes, file.size());
    EXPECT_EQ(recorded.nFiles, 1);
    // 524,288 / 1028 = 510 with 8 bytes over, so 510 lines, and the other 490 are counted as not
    // recorded.
    EXPECT_EQ(recorded.nLines, 524288u / 1028) << "the lines whose end is in the file";
    EXPECT_EQ(recorded.nLines + recorded.nLinesNotRecorded, lines.size());

    JournalContents journal;
    std::string strError;
    ASSERT_TRUE(ReadJournal(m_folder / "2014.3.7_9.5.0.journal", journal, strError)) << strError;
    const JournalEvent& stopped = journal.events.back();
    EXPECT_EQ(stopped.fields.Serialize(),
              R"({"why":"disk failure","lines":510,"bytes":524288,"files":1,"lines_not_recorded":)" +
                  std::to_string(recorded.nLinesNotRecorded) + "}");
    EXPECT_EQ(stopped.nLine, 510u);
}

// A file is created when its first bytes reach the writer, so that a crash
// leaves no empty one behind: not at the switch, not for a fetch that brings
// nothing, and not while the writer is still busy with the file before.
TEST_F(RecorderTest, FileIsCreatedOnlyWhenItsFirstBytesAreWritten) {
    m_acq.ToggleRecording();
    m_acq.FetchAllReadyData(); // nothing ready
    m_acq.WaitForRecorder();
    EXPECT_TRUE(fs::is_empty(m_folder));
    m_acq.ToggleRecording();
    m_acq.WaitForRecorder();
    // Switching off without a single byte creates neither a file nor a journal.
    EXPECT_TRUE(fs::is_empty(m_folder)) << "a recording without data leaves nothing";

    const CSpiedRecordFile spied(m_acq);
    g_pSpy->nWriteError = EIO; // the writer stops in its first write of the first file...
    // With no bytes allowed through, SpyWrite fails at the first write: 0 - 0 leaves 0 bytes.
    g_pSpy->nWriteErrorAfter = 0;
    m_acq.ToggleRecording();
    // Nine fetches of 1 Mi samples make 18 MiB, past the first file's 16 MiB, while the writer is
    // failing.
    for (int i = 0; i < 9; ++i) { // ...while the second file is handed over
        m_fake.AppendStream(Numbered(static_cast<std::size_t>(i) * 1024 * 1024, 1024 * 1024));
        m_acq.FetchAllReadyData();
    }
    m_acq.WaitForRecorder();
    EXPECT_EQ(Files(), std::vector<std::string>{}) << "the failed, empty first file is removed, "
                                                      "no second made";
    // No file is left, so none is counted.
    EXPECT_EQ(m_acq.Recorded().nFiles, 0);
}
