// record against the scripted fake: the folder made ready before the device
// is touched, and the device's debug text on the error stream.
#include "CliTestSupport.h"
#include "FakeTorv.h"
#include "FileSizeLimit.h"
#include "JournalReader.h"
#include "JsonValue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class CliRecordFake : public ::testing::Test {
protected:
    CliRecordFake() {
        // The loader ignores the requested path and returns the fake's API, so no real device
        // library is loaded.
        m_env.loadLibrary = [this](const std::string&, std::string&) { return &m_fake.Api(); };
        // Two lines of data, then nothing.
        std::vector<uint16_t> stream;
        for (int k = 0; k < 2; ++k) {
            stream.insert(stream.end(), {0xAAAA, 0x5555});
            stream.resize(stream.size() + 256, static_cast<uint16_t>(k));
        }
        m_fake.AppendStream(stream);
    }
    // Records for 0.05 s with a 20 ms rendering period into strFolder. The options are fixed so
    // that each test varies only the folder.
    CliRun Record(const std::string& strFolder) {
        return RunCommand(
            {"record", "--seconds", "0.05", "--rendering-ms", "20", "--folder", strFolder}, m_env);
    }
    // The device counts as touched once TORVInitialize has been called at least once.
    bool DeviceTouched() const { return m_fake.CallCount("TORVInitialize") != 0; }

    CFakeTorv m_fake;
    CliEnvironment m_env;
    CTempFolder m_folder;
};

// Counts only the .dat entries directly inside folder, without recursion.
std::size_t Recordings(const fs::path& folder) {
    return static_cast<std::size_t>(std::count_if(
        fs::directory_iterator(folder), fs::directory_iterator(),
        [](const fs::directory_entry& entry) { return entry.path().extension() == ".dat"; }));
}

} // namespace

TEST_F(CliRecordFake, AMissingFolderIsMadeWithItsParents) {
    const fs::path folder = m_folder.Path() / "run1" / "today";
    const CliRun run = Record(folder.string());
    ASSERT_EQ(run.nStatus, EXIT_OK) << run.strErr;
    EXPECT_EQ(Recordings(folder), 1u);
    const auto file = std::find_if(
        fs::directory_iterator(folder), fs::directory_iterator(),
        [](const fs::directory_entry& entry) { return entry.path().extension() == ".dat"; });
    // The file holds the stream as sent: 2 bytes per sample × 2 lines × (2 marker words + 256
    // samples) = 1032 bytes.
    EXPECT_EQ(fs::file_size(*file), 2u * 2 * 258);
}

TEST_F(CliRecordFake, AFolderThatCannotTakeAFileFailsAtOnceWithTheReason) {
    // "plain" is an ordinary file. It cannot serve as a folder, and nothing can be created under
    // it.
    WriteSamples(m_folder / "plain", {1});
    const std::string strLocked = m_folder / "locked";
    fs::create_directory(strLocked);
    ::chmod(strLocked.c_str(), 0555);
    struct Case {
        std::string strFolder;
        std::string strReason;
    };
    const Case cases[] = {
        {strLocked, "cannot write into " + strLocked + ": Permission denied"},
        {m_folder / "plain", m_folder / "plain" + " is not a folder"},
        {m_folder / "plain" + "/run",
         "cannot create folder " + m_folder / "plain" + "/run: Not a directory"},
    };
    // This object stays alive for the whole loop, so every case runs while it exists.
    const CPermissionsEnforced asAnyUser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strFolder);
        // Calls are cleared for each case, so DeviceTouched reflects only that case's run.
        m_fake.ClearCalls();
        const CliRun run = Record(c.strFolder);
        EXPECT_EQ(run.nStatus, EXIT_FAILED);
        EXPECT_EQ(run.strErr, "vazi-cli: " + c.strReason + "\n");
        EXPECT_FALSE(DeviceTouched()) << "refused before the device is opened";
    }
    EXPECT_EQ(Recordings(strLocked), 0u);
}

TEST_F(CliRecordFake, TheDevicesDebugTextGoesToTheErrorStreamBeforeTheReason) {
    // The debug text uses \r\n between entries. The expected text shows each entry on its own
    // line, prefixed with "device: ", with the \r removed.
    const FakeReply text =
        FakeReply::Text("[0.000] Setting ignored: TORVSIM_X=1\r\n[0.002] Driver initialised");
    const std::string strSaid = "device: [0.000] Setting ignored: TORVSIM_X=1\n"
                                "device: [0.002] Driver initialised\n";
    // With the debug text scripted and no failure, the run succeeds and the error stream holds
    // only the device's text.
    m_fake.Script("TORVGetDebugInformation", {text});
    const CliRun run = Record(m_folder.Path().string());
    EXPECT_EQ(run.nStatus, EXIT_OK);
    EXPECT_EQ(run.strErr, strSaid);

    // The text is scripted again for the second run, this time together with a refused TORVOpen.
    // The device's text must come before the program's reason.
    m_fake.Script("TORVGetDebugInformation", {text});
    m_fake.Script("TORVOpen", {FakeReply::Fail()});
    const CliRun refused = Record(m_folder.Path().string());
    EXPECT_EQ(refused.nStatus, EXIT_FAILED);
    EXPECT_EQ(refused.strErr, strSaid + "vazi-cli: the device library refused TORVOpen (no "
                                        "device, or another program has it)\n");
}

TEST_F(CliRecordFake, ADeviceThatSendsNothingIsAFailure) {
    // Reset drops the two lines the constructor appended, so the fake sends no data at all.
    m_fake.Reset();
    const CliRun run = Record(m_folder.Path().string());
    EXPECT_EQ(run.nStatus, EXIT_FAILED);
    // rfind with position 0 checks for a prefix. The rest of the message varies, so only the
    // beginning is compared.
    EXPECT_EQ(run.strErr.rfind("vazi-cli: nothing recorded: the device sent no data in ", 0), 0u)
        << run.strErr;
    EXPECT_EQ(Recordings(m_folder.Path()), 0u);
}

// The summary speaks of what this run's files hold: a write that fails (a
// full disk, here a file-size limit) leaves figures and a journal that match
// the files, and a file another recorder makes in the same folder meanwhile
// is not counted as this run's.
TEST_F(CliRecordFake, TheSummaryNamesOnlyItsOwnFilesAndWhatTheyHold) {
    m_fake.Reset();
    std::vector<uint16_t> stream;
    // 1000 lines, each a marker plus 512 samples: 514 samples, or 1028 bytes, per line.
    for (int k = 0; k < 1000; ++k) {
        stream.insert(stream.end(), {0xAAAA, 0x5555});
        stream.resize(stream.size() + 512, static_cast<uint16_t>(k));
    }
    m_fake.AppendStream(stream);
    // This name sorts before any recording made now. The file is written during the run to stand
    // for another recorder's file.
    const std::string strOthers = m_folder / "2000.1.1_0.0.0.dat";
    // The hook fires on every fake call. It writes the other file only when TORVStart() is called,
    // which is while the recording is under way.
    m_fake.m_onCall = [&](const std::string& strCall) {
        if (strCall == "TORVStart()")
            WriteSamples(strOthers, {1, 2, 3}); // another recorder's
    };
    CliRun run;
    {
        // The 524288-byte limit applies only inside this block. 510 lines × 1028 = 524280 bytes,
        // so the 511th line fails after 8 bytes, and the file ends exactly at the limit.
        const CFileSizeLimit limit(524288);
        run = RunCommand({"--json", "record", "--seconds", "0.05", "--rendering-ms", "20",
                          "--folder", m_folder.Path().string()},
                         m_env);
    }
    // The hook captures locals by reference, so it is cleared before they go out of scope.
    m_fake.m_onCall = nullptr;
    EXPECT_EQ(run.nStatus, EXIT_FAILED);
    EXPECT_NE(run.strErr.find(": File too large. Recording stopped.\n"), std::string::npos)
        << run.strErr;
    const std::optional<JsonValue> summary = ParseJson(run.strOut);
    ASSERT_TRUE(summary) << run.strOut;
    const JsonValue& files = *summary->Find("files");
    // Only the run's own file is listed, even though two .dat files now sit in the folder.
    ASSERT_EQ(files.Items().size(), 1u) << run.strOut;
    const fs::path ours = files.Items()[0].Text();
    EXPECT_NE(ours, fs::path(strOthers));
    EXPECT_EQ(fs::file_size(ours), 524288u);
    EXPECT_EQ(summary->Find("bytes_written")->AsUnsigned(), 524288u);
    EXPECT_EQ(summary->Find("lines_written")->AsUnsigned(), 510u);
    // The last line sent has no marker after it: 999 whole lines in all.
    EXPECT_EQ(summary->Find("lines_not_recorded")->AsUnsigned(), 999u - 510u);

    JournalContents journal;
    std::string strError;
    ASSERT_TRUE(ReadJournal(summary->Find("journal")->Text(), journal, strError)) << strError;
    // The last journal event carries the totals, and they must agree with the summary and the file
    // on disk.
    const JsonValue& totals = journal.events.back().fields;
    EXPECT_EQ(totals.Find("lines")->AsUnsigned(), 510u);
    EXPECT_EQ(totals.Find("bytes")->AsUnsigned(), 524288u);
    EXPECT_EQ(totals.Find("files")->AsUnsigned(), 1u);
}
