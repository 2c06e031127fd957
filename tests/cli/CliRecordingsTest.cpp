// inspect, export-png and export-csv on recordings made in the test.
#include "AcquisitionBuffers.h"
#include "CliTestSupport.h"
#include "DisplayColours.h"
#include "TestPattern.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// The two words of a line marker, as named in the tool's messages.
constexpr uint16_t M1 = 0xAAAA;
constexpr uint16_t M2 = 0x5555;

// Line k's samples: sample i of line k is k * 1000 + i, so any sample tells
// where it came from.
std::vector<uint16_t> Line(int k, int nLength) {
    std::vector<uint16_t> line;
    for (int i = 0; i < nLength; ++i)
        line.push_back(static_cast<uint16_t>(k * 1000 + i));
    return line;
}

// Test-pattern lines nFirst, nFirst + 1 ... of 512 samples, each after its markers.
std::vector<uint16_t> PatternLines(uint32_t nFirst, uint32_t nCount) {
    // A marker pair precedes every line, but no marker follows the last one. A stream of n pattern
    // lines therefore holds n − 1 whole lines.
    std::vector<uint16_t> s;
    for (uint32_t n = nFirst; n < nFirst + nCount; ++n) {
        s.insert(s.end(), {M1, M2});
        s.resize(s.size() + 512);
        // The 512 samples just reserved are filled with pattern line n.
        FillTestPattern(n, 512, s.data() + s.size() - 512);
    }
    return s;
}

// 3 samples, then lines 1 (512), 2 (700) and 3 (256), then 10 samples of a
// line never closed.
std::vector<uint16_t> Stream() {
    // These 3 samples come before any marker and become samples_before_first_marker.
    std::vector<uint16_t> s = {7, 8, 9};
    const int lengths[] = {512, 700, 256};
    for (int k = 1; k <= 3; ++k) {
        s.insert(s.end(), {M1, M2});
        const std::vector<uint16_t> line = Line(k, lengths[k - 1]);
        s.insert(s.end(), line.begin(), line.end());
    }
    s.insert(s.end(), {M1, M2});
    const std::vector<uint16_t> tail = Line(4, 10);
    s.insert(s.end(), tail.begin(), tail.end());
    return s;
}

// The stream cut into a folder's three recordings: the first marker pair of
// line 2 is split between the first two files. "_10" follows "_2" in the order
// written, not in the order of the names' letters.
class Recordings : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<uint16_t> s = Stream();
        const std::size_t nCut1 = 3 + 2 + 512 + 1; // between 0xAAAA and 0x5555
        const std::size_t nCut2 = nCut1 + 400;
        WriteSamples(m_folder / "2026.1.2_3.4.5.dat", {s.begin(), s.begin() + nCut1});
        WriteSamples(m_folder / "2026.1.2_3.4.5_2.dat", {s.begin() + nCut1, s.begin() + nCut2});
        WriteSamples(m_folder / "2026.1.2_3.4.5_10.dat", {s.begin() + nCut2, s.end()});
        // This name is not a timestamp, so a folder scan must skip it. The test checks that it
        // never appears in the report.
        WriteSamples(m_folder / "notes.dat", {1, 2, 3}); // not a recording's name
    }
    std::string Folder() const { return m_folder.Path().string(); }

    CTempFolder m_folder;
};

} // namespace

TEST_F(Recordings, InspectFramesAFolderAsTheProgramWouldHaveStoredIt) {
    const CliRun run = RunCommand({"--json", "inspect", Folder()});
    ASSERT_EQ(run.nStatus, EXIT_OK) << run.strErr;
    for (const char* szField :
         {"\"samples\": 1489", "\"lines\": 3", "\"lengths\": {\"256\": 1, \"512\": 1, \"700\": 1}",
          "\"samples_before_first_marker\": 3", "\"samples_after_last_marker\": 10",
          "\"marker_found\": true"})
        EXPECT_NE(run.strOut.find(szField), std::string::npos) << szField << "\n" << run.strOut;
    EXPECT_EQ(run.strOut.find("notes.dat"), std::string::npos);

    const CliRun text = RunCommand({"inspect", Folder()});
    EXPECT_NE(text.strOut.find("lines: 3\n"), std::string::npos) << text.strOut;
    // The plain-text report lists the same lengths as "length x count" pairs.
    EXPECT_NE(text.strOut.find("lengths: 256 x 1; 512 x 1; 700 x 1;"), std::string::npos);
}

TEST_F(Recordings, FilesGivenOneByOneAreOneStreamInTheOrderGiven) {
    // Files named one by one are joined in argument order, here the order they were written, which
    // gives the 3 lines.
    const CliRun inOrder =
        RunCommand({"--json", "inspect", m_folder / "2026.1.2_3.4.5.dat",
                    m_folder / "2026.1.2_3.4.5_2.dat", m_folder / "2026.1.2_3.4.5_10.dat"});
    EXPECT_NE(inOrder.strOut.find("\"lines\": 3"), std::string::npos) << inOrder.strOut;
    const CliRun swapped =
        RunCommand({"--json", "inspect", m_folder / "2026.1.2_3.4.5.dat",
                    m_folder / "2026.1.2_3.4.5_10.dat", m_folder / "2026.1.2_3.4.5_2.dat"});
    EXPECT_EQ(swapped.strOut.find("\"lines\": 3"), std::string::npos) << "another stream";
}

// What the window refuses to play, inspect fails with the same reason, after
// its report; a file of no samples among others is empty, not damaged.
TEST(Inspect, StreamEdges) {
    struct Case {
        const char* szWhat;
        std::vector<std::vector<uint16_t>> files;
        const char* szExpected[3];
        // A null fault means the run must succeed with an empty error stream. Otherwise the
        // message is the first file's path followed by this text.
        const char* szFault; // after "vazi-cli: FIRST FILE "; none: status 0
    };
    // A marker may span two files: in "one marker" the 0xAAAA ends the first file and the 0x5555
    // begins the second, yet the report counts 2 samples before it. "A line of nothing" is two
    // adjacent markers, giving a line of length 0. The 2000-sample stretch falls in the ">1024"
    // bucket.
    const Case cases[] = {
        {"an empty file",
         {{}},
         {"\"lines\": 0", "_first_marker\": 0", "\"marker_found\": false"},
         "holds no samples"},
        {"no marker",
         {{1, 2, 3}, {}},
         {"\"lines\": 0", "_first_marker\": 3", "_last_marker\": 0"},
         "and 1 more files is no recording: it holds no line marker (0xAAAA 0x5555)"},
        {"one marker",
         {{5, 5, M1}, {M2, 1, 2}},
         {"\"lines\": 0", "_first_marker\": 2", "_last_marker\": 2"},
         "and 1 more files holds no whole line: it has one line marker, and a line runs from one "
         "to the next"},
        {"a line of nothing",
         {{M1, M2, M1, M2}},
         {"\"lines\": 1", "{\"0\": 1}", "_last_marker\": 0"},
         nullptr},
        {"longer than 1024",
         {{M1, M2}, std::vector<uint16_t>(2000, 3), {M1, M2}},
         {"\"lines\": 1", "{\">1024\": 1}", "_first_marker\": 0"},
         nullptr},
        {"an empty last file",
         {{M1, M2, 7, M1, M2}, {}},
         {"\"lines\": 1", "{\"1\": 1}", "\"bytes\": 0, \"odd_size\": false"},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CTempFolder folder;
        std::vector<std::string> args = {"--json", "inspect"};
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            // The files are named f0, f1 and so on. args[2] is always the first file's path, which
            // failure messages name.
            args.push_back(folder / ("f" + std::to_string(i) + ".dat"));
            WriteSamples(args.back(), c.files[i]);
        }
        const CliRun run = RunCommand(args);
        // The exit status and the error text are both chosen by whether a fault is expected.
        EXPECT_EQ(run.nStatus, c.szFault ? EXIT_FAILED : EXIT_OK) << run.strErr;
        EXPECT_EQ(run.strErr, c.szFault ? "vazi-cli: " + args[2] + " " + c.szFault + "\n" : "");
        // The expected fields must appear in the report whether or not the run fails.
        for (const char* szField : c.szExpected)
            EXPECT_NE(run.strOut.find(szField), std::string::npos) << szField << "\n" << run.strOut;
    }
}

TEST(Inspect, FailuresSayWhyInOneLine) {
    CTempFolder folder;
    // The report below expects this file to be 9 bytes: four whole samples plus one stray byte.
    WriteSamples(folder / "odd.dat", {M1, M2, 1, 2}, 1);
    const CliRun odd = RunCommand({"inspect", folder / "odd.dat"});
    EXPECT_EQ(odd.nStatus, EXIT_FAILED);
    // The report starts with the file's real size in bytes, not its size in whole samples.
    EXPECT_EQ(odd.strOut.rfind("files: 1, 9 B (9 bytes)\n", 0), 0u) << "the file's real size";
    EXPECT_EQ(odd.strErr, "vazi-cli: " + (folder / "odd.dat") +
                              " is damaged: it ends inside a sample (its last byte is not part of "
                              "the stream)\n");
    EXPECT_NE(odd.strOut.find("samples: 4\n"), std::string::npos)
        << "the whole samples still count";

    // A missing file gives the system's reason for the failed read.
    const CliRun missing = RunCommand({"inspect", folder / "gone.dat"});
    EXPECT_EQ(missing.nStatus, EXIT_FAILED);
    EXPECT_EQ(missing.strErr,
              "vazi-cli: cannot read " + (folder / "gone.dat") + ": No such file or directory\n");

    // The folder holds only odd.dat, which is not named by a time, so it contains no recording.
    const CliRun empty = RunCommand({"inspect", folder.Path().string()});
    EXPECT_EQ(empty.nStatus, EXIT_FAILED);
    EXPECT_EQ(empty.strErr, "vazi-cli: no recording (.dat named by its time) in " +
                                folder.Path().string() + "\n");
}

// The fetch takes the stream in pieces of half its ring, 1,048,576 samples:
// a line of 1,048,572 samples is framed whole however they fall, and a longer
// stretch without a marker, anywhere, is damage, said as the window says it,
// by the exports too, which still give the lines before it.
TEST(Inspect, AStretchLongerThanALineCanBeIsDamage) {
    CTempFolder folder;
    // A run of nSamples copies of w, used to build stretches without markers.
    const auto Stretch = [](std::size_t nSamples, uint16_t w) {
        return std::vector<uint16_t>(nSamples, w);
    };
    const std::vector<uint16_t> head = {M1, M2, 1, 1, 1, M1, M2};
    const std::vector<uint16_t> tail = {M1, M2, 3, 3, 3, M1, M2, 4, 4};
    const auto Join = [](std::initializer_list<std::vector<uint16_t>> parts) {
        std::vector<uint16_t> s;
        for (const auto& part : parts)
            s.insert(s.end(), part.begin(), part.end());
        return s;
    };
    struct Case {
        const char* szName;
        std::vector<uint16_t> samples;
        const char* szOut;    // in the report
        std::string strFault; // after the file's path; empty: status 0
    };
    // 1,048,572 samples between markers is the longest line allowed, and one more sample makes the
    // stretch damage. "line.dat" still reports 3 lines. A stretch before the first marker or after
    // the last is damage in the same way. The 3 << 20 = 3,145,728 zeros contain no marker at all,
    // so that file is reported as no recording rather than as damaged.
    const Case cases[] = {
        {"longest.dat", Join({head, Stretch(1048572, 2), tail}), "\nlines: 3\n", ""},
        {"line.dat", Join({head, Stretch(1048573, 2), tail}), "\nlines: 3\n",
         "is damaged: 1,048,573 samples without a line marker after line 1 (a line has at most "
         "1,048,572)"},
        {"before.dat", Join({Stretch(1048573, 2), head}),
         "\nbefore the first marker: 1,048,573 samples\n",
         "is damaged: 1,048,573 samples without a line marker before the first line marker (a line "
         "has at most 1,048,572)"},
        {"after.dat", Join({head, Stretch(1048573, 2)}),
         "\nafter the last marker: 1,048,573 samples\n",
         "is damaged: 1,048,573 samples without a line marker after line 1 (a line has at most "
         "1,048,572)"},
        {"zeros.dat", Stretch(3 << 20, 0), "\nlines: 0\n",
         "is no recording: it holds no line marker (0xAAAA 0x5555)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szName);
        WriteSamples(folder / c.szName, c.samples);
        const CliRun run = RunCommand({"inspect", folder / c.szName});
        EXPECT_EQ(run.nStatus, c.strFault.empty() ? EXIT_OK : EXIT_FAILED) << run.strErr;
        // The path inside the message is the file's own, because each case inspects a single file.
        EXPECT_EQ(run.strErr, c.strFault.empty()
                                  ? ""
                                  : "vazi-cli: " + (folder / c.szName) + " " + c.strFault + "\n");
        EXPECT_NE(run.strOut.find(c.szOut), std::string::npos) << run.strOut;
    }
    const CliRun longest = RunCommand({"export-csv", folder / "longest.dat", "--line", "2"});
    EXPECT_EQ(longest.nStatus, EXIT_OK) << longest.strErr;
    // 27 characters cover the 15-character header plus "0,2\n1,2\n2,2\n".
    EXPECT_EQ(longest.strOut.substr(0, 27), "index,value_dn\n0,2\n1,2\n2,2\n");
    const CliRun line = RunCommand({"export-csv", folder / "line.dat", "--line", "3"});
    EXPECT_EQ(line.nStatus, EXIT_FAILED);
    EXPECT_EQ(line.strErr, "vazi-cli: " + (folder / "line.dat") +
                               " is damaged: 1,048,573 samples without a line marker after line 1 "
                               "(a line has at most 1,048,572)\n");
    const CliRun before = RunCommand({"export-csv", folder / "line.dat", "--line", "1"});
    EXPECT_EQ(before.strOut, "index,value_dn\n0,1\n1,1\n2,1\n") << "a line before the damage";
}

// A soak script trusts the status: 0 only for a check that found pattern lines
// and none lost, repeated or damaged.
TEST(InspectPattern, StatusIsOneUnlessPatternLinesWereFoundWhole) {
    struct Case {
        const char* szWhat;
        std::vector<std::vector<uint16_t>> files;
        int nStatus;
        // Any "%s" in the reason is replaced with the first file's path before comparing.
        const char* szReason; // after "vazi-cli: ", "%s" the first file; none: no reason
        const char* szText;
    };
    const std::vector<uint16_t> early = PatternLines(0, 5);
    const std::vector<uint16_t> late = PatternLines(5, 5);
    std::vector<uint16_t> gap = PatternLines(0, 4);
    const std::vector<uint16_t> after = PatternLines(6, 3);
    gap.insert(gap.end(), after.begin(), after.end());
    const Case cases[] = {
        {"in order",
         {early, late},
         EXIT_OK,
         nullptr,
         "pattern: 9 good, 0 lost, 0 repeated, 0 damaged (clean)\n"},
        {"files in the wrong order",
         {late, early},
         EXIT_FAILED,
         "the test pattern is not whole (lines: 4 repeated)",
         "pattern: 9 good, 0 lost, 4 repeated, 0 damaged\n"},
        {"a line lost",
         {gap},
         EXIT_FAILED,
         "the test pattern is not whole (lines: 2 lost)",
         "pattern: 6 good, 2 lost, 0 repeated, 0 damaged\n"},
        {"lines of no pattern",
         {Stream()},
         EXIT_FAILED,
         "no test-pattern line found (lines: 3 damaged)",
         "pattern: 0 good, 0 lost, 0 repeated, 3 damaged\n"},
        {"no line at all: no recording",
         {{1, 2, 3}},
         EXIT_FAILED,
         "%s is no recording: it holds no line marker (0xAAAA 0x5555)",
         "pattern: 0 good, 0 lost, 0 repeated, 0 damaged\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CTempFolder folder;
        std::vector<std::string> args = {"inspect", "--pattern"};
        for (std::size_t i = 0; i < c.files.size(); ++i) {
            args.push_back(folder / ("f" + std::to_string(i) + ".dat"));
            WriteSamples(args.back(), c.files[i]);
        }
        const CliRun run = RunCommand(args);
        EXPECT_EQ(run.nStatus, c.nStatus);
        std::string strReason = c.szReason ? c.szReason : "";
        if (const std::size_t nAt = strReason.find("%s"); nAt != std::string::npos)
            strReason.replace(nAt, 2, args[2]);
        EXPECT_EQ(run.strErr, c.szReason ? "vazi-cli: " + strReason + "\n" : "");
        EXPECT_NE(run.strOut.find(c.szText), std::string::npos) << run.strOut;
        // The same files with --json must give the same status, and the clean flag must be true
        // only on status 0.
        args.insert(args.begin(), "--json");
        const CliRun json = RunCommand(args);
        EXPECT_EQ(json.nStatus, c.nStatus);
        EXPECT_NE(json.strOut.find(c.nStatus == EXIT_OK ? "\"clean\": true" : "\"clean\": false"),
                  std::string::npos)
            << json.strOut;
    }
}

TEST_F(Recordings, ExportCsvWritesOneLineAsTheProgramStoredIt) {
    const CliRun run = RunCommand({"export-csv", Folder(), "--line", "3"});
    ASSERT_EQ(run.nStatus, EXIT_OK) << run.strErr;
    std::string strExpected = "index,value_dn\n";
    for (int i = 0; i < 256; ++i)
        strExpected += std::to_string(i) + "," + std::to_string(3000 + i) + "\n";
    EXPECT_EQ(run.strOut, strExpected);

    const std::string strCsv = m_folder / "line2.csv";
    const CliRun longer = RunCommand({"export-csv", Folder(), "--line=2", "--output", strCsv});
    EXPECT_EQ(longer.strOut,
              "wrote " + strCsv +
                  ": line 2, 512 samples (the first of 700, as the program stores it)\n");

    const CliRun beyond = RunCommand({"export-csv", Folder(), "--line", "4"});
    EXPECT_EQ(beyond.nStatus, EXIT_FAILED);
    EXPECT_EQ(beyond.strErr, "vazi-cli: the recording has 3 lines, line 4 was asked for\n");
}

TEST_F(Recordings, ExportPngDrawsEachSampleAsTheDisplayDoes) {
    struct Case {
        std::vector<std::string> options;
        int nWidth;
        // nShift is the right shift applied to a sample to get its 8-bit grey level. The default
        // brightness uses 8; --brightness 4 uses 6.
        int nShift; // of the brightness
    };
    const std::string strPng = m_folder / "lines.png";
    for (const Case& c : {Case{{"--first", "1", "--count", "3"}, 512, 8},
                          Case{{"--first", "1", "--count", "3", "--brightness", "4"}, 512, 6},
                          Case{{"--first", "3", "--count", "1"}, 256, 8},
                          Case{{"--first", "1", "--count", "2", "--width", "256"}, 256, 8}}) {
        std::vector<std::string> args = {"export-png", Folder(), "--output", strPng};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // args[5] and args[7] are the --first and --count values.
        SCOPED_TRACE(args[5] + " " + args[7]);
        const CliRun run = RunCommand(args);
        ASSERT_EQ(run.nStatus, EXIT_OK) << run.strErr;
        const QImage image(QString::fromStdString(strPng));
        const int nFirst = std::stoi(c.options[1]);
        ASSERT_EQ(image.width(), c.nWidth);
        ASSERT_EQ(image.height(), std::stoi(c.options[3]));
        const int lengths[] = {512, 700, 256};
        for (int row = 0; row < image.height(); ++row) {
            const int k = nFirst + row;
            for (int x : {0, 100, 255, 256, 511}) {
                if (x >= c.nWidth)
                    continue;
                const uint32_t dwExpected =
                    x < lengths[k - 1]
                        ? GreyPixel(std::min(static_cast<uint32_t>(k * 1000 + x) >> c.nShift, 255u))
                        : DISPLAY_WHITE;
                EXPECT_EQ(image.pixel(x, row), dwExpected) << "line " << k << " sample " << x;
            }
        }
    }
}

TEST_F(Recordings, ExportPngRangesStopAtTheEndAndSixteenBitsKeepTheSamples) {
    const std::string strPng = m_folder / "lines.png";
    struct Case {
        std::vector<std::string> options;
        int nFirst;
        int nRows;
        const char* szSaid; // on standard output
    };
    for (const Case& c :
         {Case{{}, 1, 3, ": lines 1 to 3, 512 x 3 pixels, 8-bit grey\n"},
          Case{{"--first", "2"}, 2, 2, ": lines 2 to 3, 512 x 2 pixels, 8-bit grey\n"},
          Case{{"--count", "2"}, 1, 2, ": lines 1 to 2, 512 x 2 pixels, 8-bit grey\n"},
          Case{{"--first", "2", "--count", "10"},
               2,
               2,
               ": lines 2 to 3, 512 x 2 pixels, 8-bit grey (the recording ends at line 3)\n"}}) {
        std::vector<std::string> args = {"export-png", Folder(), "--output", strPng};
        args.insert(args.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(c.szSaid);
        const CliRun run = RunCommand(args);
        ASSERT_EQ(run.nStatus, EXIT_OK) << run.strErr;
        EXPECT_EQ(run.strOut, "wrote " + strPng + c.szSaid);
        const QImage image(QString::fromStdString(strPng));
        ASSERT_EQ(image.height(), c.nRows);
        // Pixel (0, 0) is sample 0 of the first line drawn. For --first 2 that is 2000 >> 8 = 7.
        EXPECT_EQ(image.pixel(0, 0), GreyPixel(static_cast<uint32_t>(c.nFirst * 1000) >> 8));
    }

    const CliRun beyond = RunCommand({"export-png", Folder(), "--output", strPng, "--first", "4"});
    EXPECT_EQ(beyond.nStatus, EXIT_FAILED);
    EXPECT_EQ(beyond.strErr, "vazi-cli: the recording has 3 lines, line 4 was asked for\n");

    const CliRun deep = RunCommand({"export-png", Folder(), "--output", strPng, "--depth", "16"});
    ASSERT_EQ(deep.nStatus, EXIT_OK) << deep.strErr;
    const QImage image(QString::fromStdString(strPng));
    ASSERT_EQ(image.format(), QImage::Format_Grayscale16);
    ASSERT_EQ(image.size(), QSize(512, 3));
    const int lengths[] = {512, 700, 256};
    for (int row = 0; row < 3; ++row) {
        // Each scan line is read as 16-bit words, matching Format_Grayscale16.
        const auto* pRow = reinterpret_cast<const uint16_t*>(image.constScanLine(row));
        for (int x : {0, 1, 255, 256, 511}) {
            const int k = row + 1;
            EXPECT_EQ(pRow[x], x < lengths[row] ? k * 1000 + x : 0xFFFF)
                << "line " << k << " x " << x;
        }
    }
}

TEST(Usage, WrongWordsGetTheReasonAndStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* szError;
    };
    // Every case must fail with the usage status and exactly one line on the error stream. Ranges
    // and allowed values are spelled out in each message.
    const Case cases[] = {
        {{}, "no command given (vazi-cli --help lists them)"},
        {{"bogus"}, "unknown command \"bogus\" (vazi-cli --help lists them)"},
        {{"inspect", "--first", "3"}, "inspect takes no option --first"},
        {{"status", "--device-library"}, "--device-library needs a value"},
        {{"export-png", "x", "--first"}, "--first needs a value"},
        {{"export-png", "x", "--first", "0", "--count", "1"},
         "--first must be a whole number from 1 to 1099511627776, not \"0\""},
        {{"export-png", "x", "--first", "1", "--count", "1x"},
         "--count must be a whole number from 1 to 65536, not \"1x\""},
        {{"export-png", "x", "--first", "1", "--count", "1", "--brightness", "3"},
         "--brightness must be 1, 2, 4, 8, 16, 32, 64, 128 or 256, not \"3\""},
        {{"export-png", "x", "--first", "1", "--count", "1", "--width", "300"},
         "--width must be auto, 256 or 512, not \"300\""},
        {{"export-png", "x", "--first", "1", "--count", "1"}, "export-png needs --output FILE.png"},
        {{"export-png", "x", "--output", "lines.jpg"},
         "export-png writes PNG only: --output must end in .png, not \"lines.jpg\""},
        {{"export-png", "x", "--output", "a.png", "--depth", "12"},
         "--depth must be 8 or 16, not \"12\""},
        {{"export-png", "x", "--output", "a.png", "--depth", "16", "--brightness", "4"},
         "--brightness is for 8-bit pictures; --depth 16 keeps the samples as recorded"},
        {{"export-png", "--output", "a.png"}, "no recording file or folder given"},
        {{"inspect"}, "no recording file or folder given"},
        {{"inspect", "--pattern"}, "no recording file or folder given"},
        {{"export-csv", "--line", "1"}, "no recording file or folder given"},
        {{"export-csv", "x"}, "export-csv needs --line"},
        {{"record"}, "record needs --seconds T"},
        {{"record", "--seconds", "0"},
         "--seconds must be a time above 0 (at most a week), not \"0\""},
        {{"record", "--seconds", "1", "--rendering-ms", "10"},
         "--rendering-ms must be 20 to 2000, not \"10\""},
        {{"reg", "read"}, "use reg read ADDR [COUNT] or reg write ADDR VALUE"},
        {{"reg", "read", "1G"}, "ADDR must be hexadecimal from 00 to FF, not \"1G\""},
        {{"reg", "read", "0xF0", "17"}, "COUNT must be 1 to 16 from that address, not \"17\""},
        {{"reg", "write", "10", "100"}, "VALUE must be hexadecimal from 00 to FF, not \"100\""},
        {{"status", "now"}, "status takes no operand"},
    };
    for (const Case& c : cases) {
        const CliRun run = RunCommand(c.args);
        EXPECT_EQ(run.nStatus, EXIT_USAGE) << c.szError;
        EXPECT_EQ(run.strErr, std::string("vazi-cli: ") + c.szError + "\n");
    }
}

TEST(Usage, HelpForTheWholeAndForEachCommand) {
    // rfind with position 0 checks that the help text starts with the general usage line.
    EXPECT_EQ(RunCommand({"--help"})
                  .strOut.rfind("usage: vazi-cli [--json] [--device-library PATH] COMMAND", 0),
              0u);
    EXPECT_EQ(RunCommand({"--version"}).strOut.rfind("vazi-cli 1.", 0), 0u);
    for (const char* szCommand :
         {"inspect", "export-png", "export-csv", "stats", "record", "characterise", "reg",
          "status"}) {
        // Each command's help must be reachable both as "COMMAND --help" and as "help COMMAND",
        // with the same usage line.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{szCommand, "--help"}, {"help", szCommand}}) {
            const CliRun run = RunCommand(args);
            EXPECT_EQ(run.nStatus, EXIT_OK);
            EXPECT_EQ(run.strOut.rfind(std::string("usage: vazi-cli [--json] ") + szCommand, 0), 0u)
                << run.strOut;
        }
    }
}
