// What the commands write, as its readers take it: JSON that is JSON, numbers
// that read back exactly, text that reaches a terminal without its control
// characters, files that are whole or absent, and the command line's words.
#include "CliTestSupport.h"
#include "EscapedText.h"
#include "FileSizeLimit.h"
#include "NumberText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Marker words: Thirds puts the pair before each line and once more after the last line.
constexpr uint16_t M1 = 0xAAAA;
constexpr uint16_t M2 = 0x5555;

// Three lines of 256 pixels: pixel i holds 1000, 1001 and 1001 + i % 3, so
// that most means are thirds, which no short decimal holds.
std::vector<uint16_t> Thirds() {
    // The closing pair after the third line makes all three lines whole.
    std::vector<uint16_t> s;
    for (int t = 0; t < 3; ++t) {
        s.insert(s.end(), {M1, M2});
        for (int i = 0; i < 256; ++i)
            s.push_back(static_cast<uint16_t>(t == 0 ? 1000 : t == 1 ? 1001 : 1001 + i % 3));
    }
    s.insert(s.end(), {M1, M2});
    return s;
}

double ThirdsMean(int i) {
    // For i % 3 equal to 0, 1 and 2 the sum is 3002, 3003 or 3004. Divided by 3 these give
    // 1000.666..., exactly 1001, and 1001.333..., so two pixels in three have a mean that only a
    // full-precision number can carry.
    return static_cast<double>(1000 + 1001 + 1001 + i % 3) / 3;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string Read(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Splits on every comma without handling quotes. An empty last cell after a trailing comma is not
// returned.
std::vector<std::string> Cells(const std::string& strLine) {
    std::vector<std::string> cells;
    std::istringstream row(strLine);
    for (std::string strCell; std::getline(row, strCell, ',');)
        cells.push_back(strCell);
    return cells;
}

// A parse error is recorded as a test failure but does not stop the test; the object returned is
// empty if the text is not a JSON object.
QJsonObject ParsedJson(const std::string& strJson) {
    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(strJson), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << strJson;
    return document.object();
}

class Output : public ::testing::Test {
protected:
    void SetUp() override { WriteSamples(m_strRecording, Thirds()); }

    CTempFolder m_folder;
    // Declared after m_folder, so it is initialised from an existing temporary folder.
    const std::string m_strRecording = m_folder / "2026.1.2_3.4.5.dat";
};

} // namespace

TEST_F(Output, NumbersInJsonAndCsvReadBackExactly) {
    const std::string strCsv = m_folder / "pixels.csv";
    const CliRun run = RunCommand({"--json", "stats", m_strRecording, "--csv", strCsv});
    ASSERT_EQ(run.nStatus, EXIT_OK) << run.strErr;
    const QJsonArray means = ParsedJson(run.strOut)["mean"].toArray();
    ASSERT_EQ(means.size(), 256);
    // The doubles are compared exactly, so the JSON must print enough digits to read back to the
    // same double.
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(means[i].toDouble(), ThirdsMean(i)) << i;

    const QJsonArray deviations = ParsedJson(run.strOut)["std"].toArray();
    std::istringstream csv(Read(strCsv));
    std::string strLine;
    std::getline(csv, strLine);
    EXPECT_EQ(strLine, "pixel,mean_dn,std_dn,min_dn,max_dn") << "units in the header";
    int nRows = 0;
    for (; std::getline(csv, strLine); ++nRows) {
        const std::vector<std::string> cells = Cells(strLine);
        ASSERT_EQ(cells.size(), 5u) << strLine;
        // The CSV's cells must read back to the computed mean and to the JSON's deviation for the
        // same pixel, so both outputs carry identical values.
        EXPECT_EQ(ParseNumber(cells[1]), ThirdsMean(nRows)) << strLine;
        EXPECT_EQ(ParseNumber(cells[2]), deviations[nRows].toDouble()) << strLine;
    }
    EXPECT_EQ(nRows, 256);
}

TEST_F(Output, JsonIsUtf8AndTextReachesTheTerminalEscaped) {
    // A name no UTF-8 reader takes, and a journal whose kind and field name
    // would blink the terminal and break its line.
    const std::string strOdd = m_folder / "2026.1.2_3.4.6\xFF\x1b.dat";
    fs::copy_file(m_strRecording, strOdd);
    std::ofstream(m_folder / "2026.1.2_3.4.6\xFF\x1b.journal")
        << R"({"time":"2026-01-02T03:04:06.000Z","line":0,"event":"\u001b[5m","fi\neld":"x"})"
        << "\n";

    const CliRun json = RunCommand({"--json", "inspect", strOdd});
    ASSERT_EQ(json.nStatus, EXIT_OK) << json.strErr;
    // The output must be left unchanged by ValidUtf8, and the file's path must match ValidUtf8 of
    // the odd name.
    EXPECT_EQ(ValidUtf8(json.strOut), json.strOut);
    const QJsonObject parsed = ParsedJson(json.strOut);
    EXPECT_EQ(parsed["files"].toArray()[0].toObject()["path"].toString().toStdString(),
              ValidUtf8(strOdd));
    // The JSON keeps the event's escape character as data; only the text form replaces it.
    EXPECT_EQ(parsed["journals"].toArray()[0].toObject()["events"].toArray()[0].toObject()["event"],
              "\x1b[5m");

    const CliRun text = RunCommand({"inspect", strOdd});
    ASSERT_EQ(text.nStatus, EXIT_OK) << text.strErr;
    // The text listing must hold no raw escape byte anywhere.
    EXPECT_EQ(text.strOut.find('\x1b'), std::string::npos) << text.strOut;
    EXPECT_NE(text.strOut.find("journal " +
                               EscapedControls(m_folder / "2026.1.2_3.4.6\xFF\x1b.journal") +
                               ": 1 events\n"),
              std::string::npos)
        << text.strOut;
    // A kind or field name holding control characters is shown in quotes, with JSON-style escapes
    // in place of those characters.
    EXPECT_NE(text.strOut.find(R"(  line 0  2026-01-02T03:04:06.000Z  "\u001b[5m" "fi\neld"=x)"
                               "\n"),
              std::string::npos)
        << text.strOut;

    // An error message about a missing file escapes its control characters the same way.
    const CliRun missing = RunCommand({"inspect", m_folder / "gone\x1b[2J.dat"});
    EXPECT_EQ(missing.nStatus, EXIT_FAILED);
    EXPECT_EQ(missing.strErr.find('\x1b'), std::string::npos) << missing.strErr;
    EXPECT_NE(missing.strErr.find("gone\\u001b[2J.dat"), std::string::npos) << missing.strErr;
}

TEST_F(Output, AFileThatCannotBeWrittenIsAFailureWithItsReasonAndNoneIsLeft) {
    const std::string strKept = m_folder / "kept.csv";
    std::ofstream(strKept) << "an earlier export";
    const struct {
        std::vector<std::string> args;
        std::string strOutput;
    } cases[] = {
        {{"export-png", m_strRecording, "--output", m_folder / "lines.png"},
         m_folder / "lines.png"},
        {{"export-csv", m_strRecording, "--line", "1", "--output", m_folder / "line.csv"},
         m_folder / "line.csv"},
        {{"stats", m_strRecording, "--csv", m_folder / "pixels.csv"}, m_folder / "pixels.csv"},
        {{"export-csv", m_strRecording, "--line", "2", "--output", strKept}, strKept},
    };
    for (const auto& c : cases) {
        CliRun run;
        {
            // The inner scope removes the limit before the checks, so the test's own reads and
            // directory listing are not capped.
            const CFileSizeLimit full(64); // a PNG's header, a CSV's first line
            run = RunCommand(c.args);
        }
        EXPECT_EQ(run.nStatus, EXIT_FAILED) << c.strOutput;
        // The error names the file and gives the system's reason for the failure.
        EXPECT_EQ(run.strErr, "vazi-cli: cannot write " + c.strOutput + ": File too large\n");
        EXPECT_EQ(run.strOut.find("wrote"), std::string::npos) << run.strOut;
    }
    // A failed overwrite must leave the earlier file's contents as they were.
    EXPECT_EQ(Read(strKept), "an earlier export");
    // Two entries mean no partial output and no temporary files were left behind.
    std::size_t nFiles = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(m_folder.Path()))
        ++nFiles;
    EXPECT_EQ(nFiles, 2u) << "the recording and the earlier export only";
}

TEST_F(Output, DoubleDashEndsTheOptionsAndARepeatedOptionIsRefused) {
    // A recording whose name begins like an option, named from its own folder.
    fs::copy_file(m_strRecording, m_folder / "--odd.dat");
    // The commands run from inside the folder so that the relative name is used. The working
    // directory is restored right after the two runs, before any check.
    const fs::path here = fs::current_path();
    fs::current_path(m_folder.Path());
    const CliRun dashed = RunCommand({"inspect", "--", "--odd.dat"});
    const CliRun dashedJson = RunCommand({"inspect", "--", "--odd.dat", "--json"});
    fs::current_path(here);
    EXPECT_EQ(dashed.nStatus, EXIT_OK) << dashed.strErr;
    EXPECT_NE(dashed.strOut.find("lines: 3\n"), std::string::npos) << dashed.strOut;
    // After "--" every word names a file, so "--json" is taken as a missing file and the run
    // fails.
    EXPECT_EQ(dashedJson.nStatus, EXIT_FAILED) << "--json after -- names a file";

    // Both the "--first=1" and "--first 1" forms count as giving the option. A global option given
    // before the command also clashes with the same option given after it.
    const std::pair<std::vector<std::string>, const char*> repeated[] = {
        {{"stats", m_strRecording, "--first", "1", "--first", "2"}, "--first is given twice"},
        {{"stats", m_strRecording, "--first=1", "--first", "1"}, "--first is given twice"},
        {{"--json", "inspect", m_strRecording, "--json"}, "--json is given twice"},
        {{"inspect", m_strRecording, "--pattern", "--pattern"}, "--pattern is given twice"},
        {{"--device-library", "a.so", "status", "--device-library=b.so"},
         "--device-library is given twice"},
    };
    for (const auto& [args, szError] : repeated) {
        const CliRun run = RunCommand(args);
        // A repeated option is a usage error, with its own exit code distinct from EXIT_FAILED.
        EXPECT_EQ(run.nStatus, EXIT_USAGE) << szError;
        EXPECT_EQ(run.strErr, std::string("vazi-cli: ") + szError + "\n");
    }
}
