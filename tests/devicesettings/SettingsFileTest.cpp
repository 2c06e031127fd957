/*
 * Saves and loads device settings through real files in a folder of the test's own. Every refused
 * load puts the path in quotes before its message and leaves the target settings unchanged. A save
 * that fails, whether while writing or in checking its own text, leaves the old file as it was. A
 * save also refuses any target that is not a regular file or a new name, and it leaves no extra
 * file beside the one saved, even where another ".part" file already exists.
 */
#include "DeviceSettings.h"
#include "FileSizeLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep concurrent runs and separate tests apart;
        // remove_all clears anything an earlier run left behind.
        m_folder = fs::temp_directory_path() /
                   ("vz_settings_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    std::string PathOf(const std::string& strName) const { return (m_folder / strName).string(); }

    fs::path m_folder;
};

} // namespace

TEST_F(SettingsFile, SavedAndLoadedEqual) {
    DeviceSettings saved;
    saved.nGain = 1;
    saved.nIntegrationTime = 12345;
    saved.registers = {{0x40, 0x32}};
    std::string strError;
    ASSERT_TRUE(SaveSettingsFile(PathOf("a.ini"), saved, strError)) << strError;
    DeviceSettings loaded;
    ASSERT_TRUE(LoadSettingsFile(PathOf("a.ini"), loaded, strError)) << strError;
    EXPECT_EQ(loaded, saved);
    // Exactly one entry: no temporary file is left after a successful save.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 1)
        << "nothing left beside the file";
}

TEST_F(SettingsFile, RefusedWithTheirMessageAndNothingChanged) {
    std::ofstream(PathOf("damaged.ini")) << "[File]\nversion = 1\n[Device]\ngain = loud\n";
    std::ofstream(PathOf("later.ini")) << "[File]\nversion = 7\n";
    // 70000 bytes, over the 65536-byte limit that is checked before the text is parsed.
    std::ofstream(PathOf("huge.ini")) << std::string(70000, ';');
    std::ofstream(PathOf("empty.ini")).close();
    // A folder with a file-like name, so that the type check is what refuses it.
    fs::create_directories(PathOf("folder.ini"));
    const struct {
        const char* szName;
        std::string strMessage;
    } cases[] = {
        {"missing.ini", "'" + PathOf("missing.ini") + "' does not exist"},
        {"folder.ini", "'" + PathOf("folder.ini") + "' is not a file"},
        {"huge.ini",
         "'" + PathOf("huge.ini") + "' is larger than 65536 bytes: not a settings file"},
        {"empty.ini", "'" + PathOf("empty.ini") + "' is refused: the file is empty"},
        {"damaged.ini", "'" + PathOf("damaged.ini") +
                            "' is refused: line 4: gain must be low or high, not 'loud'"},
        {"later.ini", "'" + PathOf("later.ini") +
                          "' is refused: the file is settings format 7, from a later version of "
                          "the program; this one reads format 1 and older"},
    };
    for (const auto& c : cases) {
        DeviceSettings settings;
        // Set away from its default, so any partial load would show.
        settings.nGain = 1;
        std::string strError;
        EXPECT_FALSE(LoadSettingsFile(PathOf(c.szName), settings, strError)) << c.szName;
        EXPECT_EQ(strError, c.strMessage);
        EXPECT_EQ(settings.nGain, 1) << c.szName;
    }
}

TEST_F(SettingsFile, AFailedSaveLeavesTheOldFileWhole) {
    DeviceSettings old;
    old.nGain = 1;
    std::string strError;
    ASSERT_TRUE(SaveSettingsFile(PathOf("s.ini"), old, strError));
    // A disk that fills up: the write fails before any rename.
    {
        // The limit lasts only to the closing brace; the later saves run without it.
        const CFileSizeLimit full(64);
        EXPECT_FALSE(SaveSettingsFile(PathOf("s.ini"), DeviceSettings{}, strError));
    }
    // The system's text for a write past the size limit.
    EXPECT_EQ(strError, "cannot write '" + PathOf("s.ini") + "': File too large");
    DeviceSettings loaded;
    ASSERT_TRUE(LoadSettingsFile(PathOf("s.ini"), loaded, strError)) << strError;
    EXPECT_EQ(loaded, old);

    EXPECT_FALSE(SaveSettingsFile(PathOf("no/such/folder.ini"), old, strError));
    EXPECT_EQ(strError,
              "cannot write '" + PathOf("no/such/folder.ini") + "': No such file or directory");

    // A device that reports a value outside its range.
    DeviceSettings odd = old;
    odd.nPotentiometer1 = 5000;
    EXPECT_FALSE(SaveSettingsFile(PathOf("s.ini"), odd, strError));
    EXPECT_EQ(strError, "not saved to '" + PathOf("s.ini") +
                            "': line 14: potentiometer_1 must be 0 to 1023, not '5000'");
    // The old file must still load with its old values.
    ASSERT_TRUE(LoadSettingsFile(PathOf("s.ini"), loaded, strError)) << strError;
    EXPECT_EQ(loaded, old);
}

TEST_F(SettingsFile, SavedOntoANewNameOrARegularFileOnlyAndNoUsersFileTaken) {
    // A FIFO at the target path; opening it to write would block, so it has to be refused by its
    // type.
    ASSERT_EQ(::mkfifo(PathOf("bench.fifo").c_str(), 0600), 0);
    std::ofstream(PathOf("bench.ini.part")) << "the user's own";
    const std::pair<std::string, const char*> refused[] = {
        {PathOf("bench.fifo"), "it is a FIFO, not a regular file"},
        {"/dev/null", "it is a device, not a regular file"},
        {m_folder.string(), "it is a folder, not a regular file"},
    };
    for (const auto& [strPath, szReason] : refused) {
        std::string strError;
        EXPECT_FALSE(SaveSettingsFile(strPath, DeviceSettings{}, strError)) << strPath;
        EXPECT_EQ(strError, "cannot write '" + strPath + "': " + szReason);
    }
    // Refused targets keep their type: nothing replaced them.
    EXPECT_TRUE(fs::is_fifo(PathOf("bench.fifo")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));

    std::string strError;
    ASSERT_TRUE(SaveSettingsFile(PathOf("bench.ini"), DeviceSettings{}, strError)) << strError;
    std::ifstream part(PathOf("bench.ini.part"));
    // The save's temporary name does not take over a user's file named like it.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(part), {}), "the user's own");
    // Exactly three entries: the FIFO, the user's file and the saved settings, so no temporary is
    // left.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_folder), fs::directory_iterator()), 3)
        << "the FIFO, the user's file and the settings";
}
