// A recording read back as lines: one stream across its files, framed at the
// markers, whatever the chunk size; the setting that names it.
#include "RecordingReplay.h"
#include "ReplayFiles.h"
#include "SimSettings.h"
#include "TestRecordings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace {

// The two samples that open every line: 0xAAAA followed by 0x5555.
const Bytes kMarker = BytesOf({0xAAAA, 0x5555});
// kA is a 100-sample line; kB a short one of three samples.
const SampleLine kA = VariedLines({100}).front();
const SampleLine kB = {7, 8, 9};

// What one complete read of a replay yields: its lines, its notices and its counters.
struct ReadBack {
    std::vector<SampleLine> lines;
    std::string strNotices;
    uint64_t nCut = 0;
    uint64_t nEmpty = 0;
};

// Copies the first nSamples of the buffer for each line until NextLine returns false, then checks
// that the end holds and that LinesRead matches the lines taken.
ReadBack ReadAll(const std::vector<std::string>& files, std::size_t nChunkBytes) {
    CRecordingReplay replay(files, nChunkBytes);
    ReadBack result;
    // Sized to kMaxLinePixels so that NextLine can write the longest line it may give.
    SampleLine line(kMaxLinePixels);
    int nSamples = 0;
    while (replay.NextLine(line.data(), nSamples))
        result.lines.emplace_back(line.begin(), line.begin() + nSamples);
    EXPECT_FALSE(replay.NextLine(line.data(), nSamples)) << "the end stays the end";
    EXPECT_EQ(replay.LinesRead(), result.lines.size());
    // Each notice is ended with a newline, so counting newlines counts notices.
    for (const std::string& strNotice : replay.TakeNotices())
        result.strNotices += strNotice + "\n";
    result.nCut = replay.LinesCut();
    result.nEmpty = replay.EmptyLines();
    return result;
}

// One reader scenario, checked in every chunk size.
struct ReaderCase {
    const char* szName;
    std::vector<std::optional<Bytes>> files; // nothing: a file that is not there
    std::vector<SampleLine> expected;
    // Every listed text must appear in some notice, and the number of notices must equal the
    // list's length.
    std::vector<const char*> notices; // each found in the notices, and no others
    uint64_t nCut = 0;
};

TEST(ReplayReader, FilesAreOneStreamFramedAtTheMarkers) {
    const Bytes streamAB = StreamOf({kA, kB});
    const std::vector<SampleLine> longLines = VariedLines({700, 512, 513, 3});
    // Splitting at byte 84 puts the file boundary inside a line; a marker that ends the recording
    // gives an empty last line, and 0xAAAA not followed by 0x5555 stays a sample.
    const ReaderCase cases[] = {
        {"markers across a file boundary",
         {Joined({StreamOf({kA}), BytesOf({0xAAAA})}), Joined({BytesOf({0x5555}), BytesOf(kB)})},
         {kA, kB},
         {}},
        {"a line across a file boundary",
         {Bytes(streamAB.begin(), streamAB.begin() + 84),
          Bytes(streamAB.begin() + 84, streamAB.end())},
         {kA, kB},
         {}},
        {"samples before the first marker",
         {Joined({BytesOf({1, 2, 0x5555, 0xAAAA}), streamAB})},
         {kA, kB},
         {"4 samples before the first marker skipped"}},
        {"a marker ending the recording: an empty last line",
         {Joined({StreamOf({kA}), kMarker})},
         {kA, {}},
         {}},
        {"empty files", {Bytes{}, StreamOf({kA}), Bytes{}, StreamOf({kB}), Bytes{}}, {kA, kB}, {}},
        {"an odd byte at a file's end",
         {Joined({StreamOf({kA}), Bytes{0x77}}), StreamOf({kB})},
         {kA, kB},
         {"has an odd number of bytes: its last byte dropped"}},
        {"lines longer than 512",
         {StreamOf(longLines)},
         CutTo512(longLines),
         {"longer than 512 samples are cut to that length (the first, line 1 of the recording, "
          "had 700)"},
         2},
        {"0xAAAA without 0x5555 is a sample, at the end too",
         {Joined(
             {kMarker, BytesOf({1, 0xAAAA, 2, 0xAAAA, 0xAAAA}), kMarker, BytesOf({3, 0xAAAA})})},
         {{1, 0xAAAA, 2, 0xAAAA, 0xAAAA}, {3, 0xAAAA}},
         {}},
        {"markers back to back", {Joined({kMarker, kMarker, BytesOf(kB)})}, {{}, kB}, {}},
        {"no marker at all",
         {BytesOf({1, 2, 3})},
         {},
         {"no marker in the recording: its 3 samples"}},
        {"a file that is not there",
         {StreamOf({kA}), std::nullopt, StreamOf({kB})},
         {kA, kB},
         {"missing.dat cannot be read"}},
    };
    // Each case gets a fresh folder; present files are written as 0.dat, 1.dat ... in order, and a
    // nullopt becomes a path that is never written.
    for (const ReaderCase& c : cases) {
        CTempFolder folder;
        std::vector<std::string> files;
        for (std::size_t i = 0; i < c.files.size(); ++i)
            files.push_back(c.files[i] ? folder.Write(std::to_string(i) + ".dat", *c.files[i])
                                       : (folder.Path() / "missing.dat").string());
        // Chunks of 1 byte split every sample across reads, 3 bytes split every other sample, and
        // 6 bytes keep samples whole but can split the four-byte marker.
        for (const std::size_t nChunkBytes :
             {std::size_t{1}, std::size_t{3}, std::size_t{6}, kReplayChunkBytes}) {
            SCOPED_TRACE(std::string(c.szName) + ", chunks of " + std::to_string(nChunkBytes));
            const ReadBack read = ReadAll(files, nChunkBytes);
            EXPECT_EQ(read.lines, c.expected);
            for (const char* szNotice : c.notices)
                EXPECT_NE(read.strNotices.find(szNotice), std::string::npos) << read.strNotices;
            // The newline count catches notices beyond the ones listed.
            EXPECT_EQ(std::count(read.strNotices.begin(), read.strNotices.end(), '\n'),
                      static_cast<std::ptrdiff_t>(c.notices.size()))
                << read.strNotices;
            // The empty-line counter must equal the number of empty lines expected.
            EXPECT_EQ(read.nEmpty, static_cast<uint64_t>(std::count(
                                       c.expected.begin(), c.expected.end(), SampleLine{})));
            EXPECT_EQ(read.nCut, c.nCut);
        }
    }
}

// The recorder numbers further files of one second "_2", "_3" ... "_10": read
// by name, "_10" would come before "_2".
TEST(ReplayReader, FolderIsReplayedInTheOrderItsFilesWereWritten) {
    CTempFolder folder;
    const std::vector<SampleLine> lines = VariedLines({40, 41, 42, 43, 44, 45, 46, 47, 48, 49});
    const Bytes stream = StreamOf(lines);
    std::vector<std::size_t> cuts;
    // Cuts start at byte 50 and come every 90 bytes; both numbers are even, so no cut falls inside
    // a two-byte sample.
    for (std::size_t nAt = 50; nAt < stream.size(); nAt += 90)
        cuts.push_back(nAt);
    // At least nine cuts give at least ten files, so a name ending "_10" is written.
    ASSERT_GE(cuts.size(), 9u) << "names up to _10 at least";
    std::vector<std::string> written = WriteRecording(folder, stream, cuts);
    const Bytes nextSecond = StreamOf({kB});
    // A file of the following second, which must come after all of the earlier second's files.
    written.push_back(folder.Write("2026.12.14_3.54.38.dat", nextSecond));
    // Not a .dat file, so it must be left out of the resolved list.
    folder.Write("notes.txt", BytesOf({1, 2, 3}));

    std::string strProblem;
    // WriteRecording returns the paths in the order written, which is the order the folder must
    // resolve to.
    EXPECT_EQ(ResolveReplayFiles(folder.Path().string(), strProblem), written);
    std::vector<SampleLine> expected = lines;
    expected.push_back(kB);
    EXPECT_EQ(ReadAll(written, kReplayChunkBytes).lines, expected);
}

TEST(ReplaySetting, FilesAndFoldersAreTakenInTheOrderGiven) {
    CTempFolder folder;
    const std::string strSingle = folder.Write("single.dat", StreamOf({kA}));
    CTempFolder recorded;
    const std::vector<std::string> written = WriteRecording(recorded, StreamOf({kA, kB}), {20});
    std::vector<std::string> problems;
    // The colon separates entries; a file and a folder are named in that order.
    const SimSettings settings = ParseSimSettings(
        {"TORVSIM_REPLAY=" + strSingle + ":" + recorded.Path().string()}, problems);
    EXPECT_TRUE(problems.empty());
    // The single file first, then the folder's two files in written order.
    const std::vector<std::string> expected = {strSingle, written[0], written[1]};
    EXPECT_EQ(settings.replayFiles, expected);
    // Several files are described by their count and by the first and last path.
    EXPECT_NE(DescribeSettings(settings).find(", lines replayed from 3 recording files, " +
                                              strSingle + " to " + written[1]),
              std::string::npos)
        << DescribeSettings(settings);
    EXPECT_NE(DescribeSettings(ParseSimSettings({"TORVSIM_REPLAY=" + strSingle}, problems))
                  .find(", lines replayed from " + strSingle),
              std::string::npos);
    // Default settings say nothing about replay.
    EXPECT_EQ(DescribeSettings(SimSettings()).find("replayed"), std::string::npos);
}

// Each value must give exactly one problem and no files at all, even when a good file is named
// beside a missing one.
TEST(ReplaySetting, WhatCannotBeReplayedIsReportedAndIgnored) {
    CTempFolder folder;
    const std::string strGood = folder.Write("good.dat", StreamOf({kA}));
    CTempFolder empty;
    empty.Write("notes.txt", BytesOf({1}));
    const struct {
        std::string strValue;
        std::string strReason;
    } cases[] = {
        {"/nonexistent/a.dat", "/nonexistent/a.dat does not exist"},
        {strGood + ":/nonexistent/b.dat", "/nonexistent/b.dat does not exist"},
        {empty.Path().string(), empty.Path().string() + " holds no recordings"},
        {"", "names no recording"},
        {":", "names no recording"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strValue);
        std::vector<std::string> problems;
        const SimSettings settings = ParseSimSettings({"TORVSIM_REPLAY=" + c.strValue}, problems);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], "TORVSIM_REPLAY=" + c.strValue + " ignored: " + c.strReason);
        EXPECT_TRUE(settings.replayFiles.empty());
    }
}

} // namespace
