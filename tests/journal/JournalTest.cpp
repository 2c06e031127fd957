/*
 * Writes journal events with a fixed clock, then reads them back through ParseJournal, ReadJournal
 * and CJournalReader, checking the one-object-per-line form, damaged-line messages, a cut-short
 * last line, seeking, journal naming and time parsing. The JournalFile fixture gives each test a
 * fresh temporary folder and a path that does not exist yet. WriteThree fills that path through
 * CJournalWriter, whose m_pfnNow is pointed at FixedNow so that every written time is known. Tests
 * without the fixture feed text straight to ParseJournal or call the free helpers.
 */
#include "JournalReader.h"
#include "JournalWriter.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The .123 millisecond part checks that the writer keeps milliseconds in the time it writes.
std::chrono::system_clock::time_point FixedNow() {
    // 2026-12-14 17:30:37.123 UTC
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1797269437123));
}

// Binary mode keeps any \r\n as written, so text comparisons see the exact bytes.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class JournalFile : public ::testing::Test {
protected:
    // The path is only named here, not created, so Open can create it;
    // AnExistingFileIsNeverReplaced writes it first to see the refusal.
    void SetUp() override { m_path = m_folder / "2026.12.14_18.30.37.journal"; }

    // Three events as a recording's journal holds them.
    void WriteThree() {
        CJournalWriter writer;
        writer.m_pfnNow = &FixedNow;
        int nErrno = 0;
        ASSERT_TRUE(writer.Open(m_path.string(), &nErrno)) << nErrno;
        ASSERT_TRUE(writer.Add(0, "recording_started",
                               JsonValue::Object()
                                   .Add("program_version", "1.1.0.1")
                                   .Add("settings", JsonValue::Object().Add("gain", "high")),
                               &nErrno));
        // Quotes and a CR LF pair in the text exercise escaping on write and unescaping on read.
        ASSERT_TRUE(writer.Add(4200000, "debug_text",
                               JsonValue::Object().Add("text", "Supply \"low\"\r\nagain"),
                               &nErrno));
        ASSERT_TRUE(writer.Add(4200001, "recording_stopped",
                               JsonValue::Object().Add("lines", uint64_t{4200001}), &nErrno));
        EXPECT_TRUE(writer.Close(&nErrno)) << nErrno;
    }

    // m_temp must stay declared before m_folder, because members initialise in declaration order
    // and m_folder reads m_temp.Path().
    CTempFolder m_temp;
    const std::filesystem::path m_folder = m_temp.Path();
    fs::path m_path;
};

} // namespace

TEST_F(JournalFile, EventsAreWrittenOneALineAndReadBackInOrder) {
    WriteThree();
    const std::string strText = FileText(m_path);
    // The time, line and event keys come first, then the event's own fields at the same level,
    // with nested objects kept nested.
    EXPECT_EQ(strText.substr(0, strText.find('\n')),
              R"({"time":"2026-12-14T17:30:37.123Z","line":0,"event":"recording_started",)"
              R"("program_version":"1.1.0.1","settings":{"gain":"high"}})");

    JournalContents contents;
    std::string strError;
    ASSERT_TRUE(ReadJournal(m_path, contents, strError)) << strError;
    EXPECT_TRUE(contents.damaged.empty());
    EXPECT_FALSE(contents.bCutShort);
    ASSERT_EQ(contents.events.size(), 3u);
    const JournalEvent& debug = contents.events[1];
    EXPECT_EQ(debug.strTime, "2026-12-14T17:30:37.123Z");
    EXPECT_EQ(debug.nLine, 4200000u);
    EXPECT_EQ(debug.strKind, "debug_text");
    EXPECT_EQ(debug.nFileLine, 2u);
    EXPECT_EQ(debug.fields.Find("text")->Text(), "Supply \"low\"\r\nagain");
    EXPECT_EQ(contents.events[0].fields.Find("settings")->Find("gain")->Text(), "high");
    EXPECT_EQ(contents.events[2].fields.Find("lines")->AsUnsigned(), 4200001u);
    // The text field comes out quoted with its quotes, CR and LF escaped, while a nested object is
    // shown as its JSON text.
    EXPECT_EQ(JournalEventText(debug), "line 4200000  2026-12-14T17:30:37.123Z  debug_text "
                                       "text=\"Supply \\\"low\\\"\\r\\nagain\"");
    EXPECT_EQ(JournalEventText(contents.events[0]),
              "line 0  2026-12-14T17:30:37.123Z  recording_started program_version=1.1.0.1 "
              "settings={\"gain\":\"high\"}");
}

TEST_F(JournalFile, AnExistingFileIsNeverReplaced) {
    std::ofstream(m_path) << "kept\n";
    CJournalWriter writer;
    int nErrno = 0;
    // Open reports EEXIST through nErrno; the writer then stays closed, Add refuses, and the file
    // keeps its bytes.
    EXPECT_FALSE(writer.Open(m_path.string(), &nErrno));
    EXPECT_EQ(nErrno, EEXIST);
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_FALSE(writer.Add(0, "debug_text", JsonValue::Object(), &nErrno));
    EXPECT_EQ(FileText(m_path), "kept\n");
}

// A crash while the last event was written leaves any prefix of its line.
TEST_F(JournalFile, ALastLineCutAnywhereKeepsEveryWholeEventBeforeIt) {
    WriteThree();
    const std::string strText = FileText(m_path);
    // The text ends in '\n', so searching back from size() - 2 skips that newline and finds the
    // one ending the second event; +1 is the third line's start.
    const std::size_t nLastLine = strText.rfind('\n', strText.size() - 2) + 1;
    // Each cut keeps from one byte of the third line up to all but its closing brace, so the last
    // event is never whole.
    for (std::size_t nCut = nLastLine + 1; nCut < strText.size() - 1; ++nCut) {
        const JournalContents contents = ParseJournal(std::string_view(strText).substr(0, nCut));
        ASSERT_EQ(contents.events.size(), 2u) << nCut;
        EXPECT_EQ(contents.events[1].nLine, 4200000u);
        EXPECT_TRUE(contents.bCutShort) << nCut;
        EXPECT_TRUE(contents.damaged.empty()) << nCut;
    }
    // Cut just before its line end the last event is whole.
    const JournalContents whole =
        ParseJournal(std::string_view(strText).substr(0, strText.size() - 1));
    EXPECT_EQ(whole.events.size(), 3u);
    EXPECT_FALSE(whole.bCutShort);
}

TEST(Journal, DamagedLinesAreNamedAndTheWholeOnesAroundThemKept) {
    const std::string strGood = R"({"time":"t","line":5,"event":"capture_started"})";
    const JournalContents contents =
        ParseJournal(strGood + "\n" + "garbage\n" + R"({"time":"t","event":"x"})" + "\n" +
                     R"({"time":"t","line":-1,"event":"x"})" + "\n" + R"(["time"])" + "\n" +
                     R"({"time":"t","line":6,"event":""})" + "\n\n" + strGood + "\r\n");
    ASSERT_EQ(contents.events.size(), 2u);
    EXPECT_EQ(contents.events[1].nFileLine, 8u);
    EXPECT_FALSE(contents.bCutShort);
    ASSERT_EQ(contents.damaged.size(), 5u);
    // Only the message's start is checked; anything after it may vary.
    EXPECT_EQ(contents.damaged[0].rfind("line 2: not JSON (invalid literal at byte 1)", 0), 0u)
        << contents.damaged[0];
    EXPECT_EQ(contents.damaged[1], "line 3: no \"line\" count");
    // A negative line count is reported the same way as a missing one.
    EXPECT_EQ(contents.damaged[2], "line 4: no \"line\" count");
    EXPECT_EQ(contents.damaged[3], "line 5: not a JSON object");
    EXPECT_EQ(contents.damaged[4], "line 6: no \"event\" kind");
}

TEST(Journal, MissingJournalIsSaid) {
    JournalContents contents;
    std::string strError;
    EXPECT_FALSE(ReadJournal("/nonexistent/a.journal", contents, strError));
    EXPECT_NE(strError.find("/nonexistent/a.journal"), std::string::npos) << strError;
}

TEST(Journal, PathIsTheFirstFilesWithJournalForDat) {
    // A .dat extension is replaced by .journal, while any other name gets .journal appended, as
    // stream.raw shows.
    EXPECT_EQ(JournalPathFor("/r/2026.12.14_18.30.37.dat"), "/r/2026.12.14_18.30.37.journal");
    EXPECT_EQ(JournalPathFor("/r/2026.12.14_18.30.37_2.dat"), "/r/2026.12.14_18.30.37_2.journal");
    EXPECT_EQ(JournalPathFor("/r/stream.raw"), "/r/stream.raw.journal");
}

// A line at a time, as the whole text parses, from any line start told;
// a line too long to hold is damaged, and costs no more than its first MiB.
TEST_F(JournalFile, ReadALineAtATimeFromAnyLineStart) {
    const std::string strEvent = R"({"time":"t","line":5,"event":"capture_started"})";
    const std::string strLong =
        R"({"time":"t","line":6,"event":")" + std::string(JOURNAL_MAX_LINE_BYTES, 'x') + R"("})";
    // Lines: 1 event, 2 blank, 3 " garbage" (its leading space puts the bad literal at byte 2), 4
    // too long, 5 event ending \r\n, 6 cut off with no line end.
    const std::string strText = strEvent + "\n\n garbage\n" + strLong + "\n" + strEvent + "\r\n" +
                                R"({"time":"t","line":7,"ev)";
    std::ofstream(m_path, std::ios::binary) << strText;
    const JournalContents parsed = ParseJournal(strText);
    ASSERT_EQ(parsed.events.size(), 2u);
    EXPECT_EQ(parsed.damaged,
              (std::vector<std::string>{"line 3: not JSON (invalid literal at byte 2)",
                                        "line 4: longer than 1048576 bytes"}));
    EXPECT_TRUE(parsed.bCutShort);

    CJournalReader reader;
    std::string strError;
    ASSERT_TRUE(reader.Open(m_path, strError)) << strError;
    std::vector<std::pair<uint64_t, std::size_t>> starts; // of each event's line
    JournalEvent event;
    std::string strDamaged;
    std::vector<std::string> damaged;
    for (;;) {
        // Offset and file line are taken before Next so that Seek can later return to the start of
        // the line just read.
        const uint64_t nOffset = reader.Offset();
        const std::size_t nFileLine = reader.FileLine();
        const CJournalReader::Line line = reader.Next(event, strDamaged);
        if (line == CJournalReader::Line::End)
            break;
        if (line == CJournalReader::Line::Event) {
            EXPECT_EQ(event.nFileLine, parsed.events[starts.size()].nFileLine);
            EXPECT_EQ(event.strKind, "capture_started");
            starts.emplace_back(nOffset, nFileLine);
        } else if (line == CJournalReader::Line::Damaged) {
            damaged.push_back(strDamaged);
        } else {
            EXPECT_EQ(reader.Offset(), strText.size()) << "cut short at the end only";
        }
    }
    EXPECT_EQ(reader.Error(), "");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(damaged, parsed.damaged);

    ASSERT_TRUE(reader.Seek(starts[1].first, starts[1].second, strError)) << strError;
    ASSERT_EQ(reader.Next(event, strDamaged), CJournalReader::Line::Event);
    EXPECT_EQ(event.nFileLine, 5u);
    EXPECT_EQ(reader.Next(event, strDamaged), CJournalReader::Line::CutShort);
    EXPECT_EQ(reader.Next(event, strDamaged), CJournalReader::Line::End);

    JournalContents read;
    ASSERT_TRUE(ReadJournal(m_path, read, strError)) << strError;
    EXPECT_EQ(read.events.size(), 2u);
    EXPECT_EQ(read.damaged, parsed.damaged);
    EXPECT_TRUE(read.bCutShort);
}

// The journal's own form and nothing else, the same whatever the locale: a
// decimal comma would have read 37.123 as 37.
TEST(Journal, TimesAreReadWhateverTheLocale) {
    // Under de_DE.UTF-8 the decimal separator is a comma; the test stops if that locale is not
    // installed.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE.UTF-8 locale";
    struct Case {
        const char* szTime;
        std::optional<double> dSeconds;
    } const cases[] = {
        {"2026-12-14T17:30:37.123Z", 1797269437.123},
        {"1970-01-01T00:00:00Z", 0.0},
        {"2000-02-29T23:59:59.5Z", 951868799.5},
        {"2026-12-14T17:30:37,123Z", std::nullopt},
        {"2026-12-14T17:30:37.123", std::nullopt},
        {"2026-13-14T17:30:37.123Z", std::nullopt},
        {"2026-12-14 17:30:37.123Z", std::nullopt},
        {"2026-12-14T17:30:37.Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<double> dSeconds = JournalTimeSeconds(c.szTime);
        ASSERT_EQ(dSeconds.has_value(), c.dSeconds.has_value()) << c.szTime;
        if (dSeconds) {
            EXPECT_NEAR(*dSeconds, *c.dSeconds, 1e-6) << c.szTime;
        }
    }
    // Restores the C locale so that later tests in the same process are not affected.
    std::setlocale(LC_ALL, "C");
}
