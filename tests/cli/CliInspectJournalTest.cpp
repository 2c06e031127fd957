// The journal beside a recording: written by record against the scripted
// fake, listed by inspect in order with its lines, damage said.
#include "CliTestSupport.h"
#include "FakeTorv.h"
#include "JournalReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Each event is one JSON object on one line, holding its time, the recording line it came at, its
// kind and its own fields.
const char kEvent1[] =
    R"({"time":"2026-12-14T17:30:37.123Z","line":0,"event":"recording_started","first_file":"2026.1.2_3.4.5.dat"})";
const char kEvent2[] =
    R"({"time":"2026-12-14T17:30:38.000Z","line":2,"event":"setting_changed","name":"gain","value":"high","done":true})";

// Three whole lines after the first marker, and the open fourth.
void WriteRecording(const CTempFolder& folder, const std::string& strJournal) {
    // Each of the four blocks is the two marker words followed by three samples. Nothing follows
    // the fourth block, so inspect counts 3 lines, which every case checks.
    std::vector<uint16_t> samples;
    for (int i = 0; i < 4; ++i)
        samples.insert(samples.end(), {0xAAAA, 0x5555, 1, 2, 3});
    WriteSamples(folder / "2026.1.2_3.4.5.dat", samples);
    // The journal takes the recording's stem with a .journal extension, which is how inspect finds
    // it beside the .dat file. Binary mode writes the text byte for byte.
    std::ofstream(folder / "2026.1.2_3.4.5.journal", std::ios::binary) << strJournal;
}

} // namespace

TEST(InspectJournal, EventsAreListedInOrderWithTheirLinesAndDamageIsAFailure) {
    const std::string strEvents = std::string(kEvent1) + "\n" + kEvent2 + "\n";
    struct Case {
        const char* szWhat;
        std::string strJournal;
        int nStatus;
        std::vector<std::string> said; // in the listing, in this order
        std::string strErr;
    };
    // Heading that opens the journal's listing; the journal's path follows it.
    const std::string strHead = "journal ";
    // In the text form each event shows its line, its time and its kind, then each remaining field
    // as name=value in the order the JSON gives them.
    const std::string strLine1 = "  line 0  2026-12-14T17:30:37.123Z  recording_started "
                                 "first_file=2026.1.2_3.4.5.dat\n";
    const std::string strLine2 = "  line 2  2026-12-14T17:30:38.000Z  setting_changed name=gain "
                                 "value=high done=true\n";
    const Case cases[] = {
        {"whole", strEvents, EXIT_OK, {": 2 events\n", strLine1, strLine2}, ""},
        {"cut by a crash",
         strEvents + R"({"time":"2026-12-14T17:30:39)",
         EXIT_OK,
         {": 2 events\n", strLine1, strLine2,
          "  cut short: its last line was being written when the program ended\n"},
         ""},
        {"damaged inside",
         std::string(kEvent1) + "\n{oops\n" + kEvent2 + "\n",
         EXIT_FAILED,
         {": 2 events\n", strLine1, strLine2, "  damaged: line 2: not JSON ("},
         "damaged: journal "},
        // The recording holds 3 lines: no event can have happened after more.
        {"an event past the recording",
         strEvents + R"({"time":"2026-12-14T17:30:39.000Z","line":9000000,"event":"x"})" + "\n" +
             R"({"time":"2026-12-14T17:30:40.000Z","line":18446744073709551615,"event":"y"})" +
             "\n",
         EXIT_FAILED,
         {": 4 events\n", strLine1, strLine2,
          "  out of place: line 3: event at line 9,000,000, past the recording's 3 lines\n",
          "  out of place: line 4: event at line 18,446,744,073,709,551,615, past the "
          "recording's 3 lines\n"},
         "out of place: journal "},
        {"events out of order",
         strEvents + R"({"time":"2026-12-14T17:30:39.000Z","line":1,"event":"x"})" + "\n",
         EXIT_FAILED,
         {": 3 events\n", "  out of place: line 3: event at line 1, written after one at line 2\n"},
         "out of place: journal "},
    };
    // A fresh folder per case keeps journals from earlier cases out of the listing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        const CTempFolder folder;
        WriteRecording(folder, c.strJournal);
        const CliRun run = RunCommand({"inspect", folder.Path().string()});
        EXPECT_EQ(run.nStatus, c.nStatus) << run.strErr;
        EXPECT_NE(run.strOut.find("lines: 3\n"), std::string::npos) << run.strOut;
        // The search starts at the journal's heading and nAt only moves forward, so each expected
        // piece must appear after the one before it, which checks their order.
        std::size_t nAt = run.strOut.find(strHead + (folder / "2026.1.2_3.4.5.journal"));
        ASSERT_NE(nAt, std::string::npos) << run.strOut;
        for (const std::string& strSaid : c.said) {
            nAt = run.strOut.find(strSaid, nAt);
            ASSERT_NE(nAt, std::string::npos) << strSaid << "\n" << run.strOut;
        }
        // An empty strErr means stderr must be empty. Otherwise stderr must begin with the prefix
        // and the expected words; rfind at position 0 is a starts-with check.
        if (c.strErr.empty())
            EXPECT_EQ(run.strErr, "");
        else
            EXPECT_EQ(run.strErr.rfind("vazi-cli: " + c.strErr, 0), 0u) << run.strErr;
    }
}

TEST(InspectJournal, JsonHoldsEveryEventWithItsFields) {
    const CTempFolder folder;
    WriteRecording(folder, std::string(kEvent1) + "\n" + kEvent2 + "\n");
    const CliRun run = RunCommand({"--json", "inspect", folder.Path().string()});
    ASSERT_EQ(run.nStatus, EXIT_OK) << run.strErr;
    const std::string strJournal = folder / "2026.1.2_3.4.5.journal";
    // Each event is copied into the JSON exactly as its journal line holds it, and a whole journal
    // reports empty "damaged" and "out_of_place" arrays and cut_short false.
    EXPECT_NE(run.strOut.find(R"("journals": [{"path":")" + strJournal + R"(","events":[)" +
                              kEvent1 + "," + kEvent2 +
                              R"(],"damaged":[],"out_of_place":[],"cut_short":false}])"),
              std::string::npos)
        << run.strOut;

    // A recording with no journal still gets the "journals" key, as an empty array.
    const CTempFolder plain;
    WriteSamples(plain / "2026.1.2_3.4.5.dat", {0xAAAA, 0x5555, 1});
    EXPECT_NE(
        RunCommand({"--json", "inspect", plain.Path().string()}).strOut.find(R"("journals": [])"),
        std::string::npos);
}

// What record's journal says the files hold, inspect finds in them.
TEST(RecordJournal, RecordWritesTheJournalThatInspectLists) {
    CFakeTorv fake;
    CliEnvironment env;
    env.loadLibrary = [&fake](const std::string&, std::string&) { return &fake.Api(); };
    std::vector<uint16_t> stream;
    // Three blocks, each the marker pair followed by 256 samples that all equal the block's index
    // k. No marker follows the last block.
    for (int k = 0; k < 3; ++k) {
        stream.insert(stream.end(), {0xAAAA, 0x5555});
        stream.resize(stream.size() + 256, static_cast<uint16_t>(k));
    }
    fake.AppendStream(stream);
    // One scripted debug text reply is what the journal's debug_text event below must carry. The
    // default reply answers every channel-0 read with 2000.
    fake.Script("TORVGetDebugInformation", {FakeReply::Text("Supply low")});
    fake.SetDefault("TORVGetAtoDChannel0", FakeReply::Value(2000));
    const CTempFolder folder;
    const CliRun run = RunCommand(
        {"record", "--seconds", "0.05", "--rendering-ms", "20", "--folder", folder.Path().string()},
        env);
    ASSERT_EQ(run.nStatus, EXIT_OK) << run.strErr;
    const std::size_t nJournalAt = run.strOut.find("journal: ");
    ASSERT_NE(nJournalAt, std::string::npos) << run.strOut;
    // 9 is the length of "journal: ". The substring runs from there to the end of that output line
    // and gives the journal's file name inside the folder.
    const std::string strName =
        run.strOut.substr(nJournalAt + 9, run.strOut.find('\n', nJournalAt) - nJournalAt - 9);

    JournalContents contents;
    std::string strError;
    ASSERT_TRUE(ReadJournal(folder.Path() / strName, contents, strError)) << strError;
    // The checks below read the first two events and the last one, plus three other kinds, so
    // fewer than five events cannot pass.
    ASSERT_GE(contents.events.size(), 5u);
    const JournalEvent& started = contents.events.front();
    EXPECT_EQ(started.strKind, "recording_started");
    EXPECT_EQ(started.nLine, 0u);
    // The settings are stored as a nested object inside the first event's fields.
    EXPECT_EQ(started.fields.Find("settings")->Find("fetch_mode")->Text(), "all_ready_data");
    EXPECT_EQ(contents.events[1].strKind, "capture_started");
    EXPECT_EQ(contents.events[1].nLine, 0u);
    const JournalEvent& stopped = contents.events.back();
    EXPECT_EQ(stopped.strKind, "recording_stopped");
    EXPECT_EQ(stopped.nLine, 2u) << "the third line has no marker after it";
    EXPECT_EQ(stopped.fields.Find("why")->Text(), "time up");
    std::vector<std::string> kinds;
    for (const JournalEvent& event : contents.events)
        kinds.push_back(event.strKind);
    for (const char* szKind : {"debug_text", "temperature", "capture_stopped"})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), szKind), kinds.end()) << szKind;

    const CliRun inspect = RunCommand({"inspect", folder.Path().string()});
    EXPECT_EQ(inspect.nStatus, EXIT_OK) << inspect.strErr;
    // Only two lines are whole, because the third has no marker after it. The debug text's value
    // is shown quoted.
    EXPECT_NE(inspect.strOut.find("lines: 2\n"), std::string::npos) << inspect.strOut;
    EXPECT_NE(inspect.strOut.find(" debug_text text=\"Supply low\"\n"), std::string::npos)
        << inspect.strOut;
}
