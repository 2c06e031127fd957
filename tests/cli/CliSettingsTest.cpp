// settings save, load and diff against the scripted fake acting as a sensor.
#include "CliTestSupport.h"
#include "SensorOnFake.h"

#include <gtest/gtest.h>

#include <fstream>

// Every command run through Run loads m_fake's API in place of a driver, so each test can change
// the fake between runs to make the device and the saved file disagree, and can read the fake's
// call log afterwards.
class CliSettings : public ::testing::Test {
protected:
    CliSettings() {
        // The loader ignores the library path and the string it is given and always returns the
        // fake's API table.
        m_env.loadLibrary = [this](const std::string&, std::string&) { return &m_fake.Api(); };
        m_fake.m_registers[0x01] = 0x01; // 512 pixels, the rest normal and low
        m_fake.m_registers[0x40] = 0x64;
        // These getter replies are what a save records; the refusal test below expects 217, this
        // potentiometer 2 default, to come back in its message.
        for (const auto& [strGetter, nValue] : {std::pair{"TORVGetDtoAConverter", 90},
                                                {"TORVGetDigitalPotentiometer1", 209},
                                                {"TORVGetDigitalPotentiometer2", 217},
                                                {"TORVGetPixelClockDivider", 10},
                                                {"TORVGetExposureTime", 825}})
            m_fake.SetDefault(strGetter, FakeReply::Value(nValue));
    }
    // Every run shares m_env, so each command gets the same loader and the same fake.
    CliRun Run(const std::vector<std::string>& args) { return RunCommand(args, m_env); }

    // m_fake is declared before m_sensor, which binds to it in its initializer, so swapping these
    // two would hand the sensor a fake not yet built.
    CFakeTorv m_fake;
    CSensorOnFake m_sensor{m_fake};
    CliEnvironment m_env;
    CTempFolder m_folder;
    // m_folder is declared above, so the folder exists before this path is formed from it.
    const std::string m_strFile = m_folder / "bench.ini";
};

TEST_F(CliSettings, SavedThenChangedDiffersSettingByThenLoadedEqual) {
    // --registers 40 asks the save to keep register 0x40 as well, which is how the later diff can
    // name that register.
    const CliRun save = Run({"settings", "save", m_strFile, "--registers", "40"});
    ASSERT_EQ(save.nStatus, EXIT_OK) << save.strErr;
    EXPECT_EQ(save.strOut, "saved the device's settings to " + m_strFile + "\n");
    // A diff straight after a save must find nothing and return EXIT_OK.
    EXPECT_EQ(Run({"settings", "diff", m_strFile}).nStatus, EXIT_OK);

    // Three changes give three difference lines, printed in the order gain, integration_time, then
    // registers.
    m_fake.m_registers[0x01] = 0x11; // high gain
    m_fake.m_registers[0x40] = 0x00;
    m_fake.SetDefault("TORVGetExposureTime", FakeReply::Value(3000));
    const CliRun diff = Run({"settings", "diff", m_strFile});
    // Status 1 means the file and device differ; trouble reading either is status 2, as the third
    // test shows.
    EXPECT_EQ(diff.nStatus, 1);
    EXPECT_EQ(diff.strOut, "gain: device high, file low\n"
                           "integration_time: device 3000, file 825\n"
                           "register 0x40: device 0x00, file 0x64\n");
    EXPECT_EQ(diff.strErr, "");
    // --json comes before the command and carries the same difference strings in an array, with
    // equal false.
    EXPECT_EQ(Run({"--json", "settings", "diff", m_strFile}).strOut,
              "{\"file\": \"" + m_strFile +
                  "\", \"equal\": false, \"differences\": [\"gain: device high, file low\", "
                  "\"integration_time: device 3000, file 825\", \"register 0x40: device 0x00, "
                  "file 0x64\"]}\n");

    // Loading writes the file's values back into the fake, so the diff that follows is empty with
    // status EXIT_OK.
    const CliRun load = Run({"settings", "load", m_strFile});
    EXPECT_EQ(load.nStatus, EXIT_OK) << load.strErr;
    EXPECT_EQ(load.strOut, "loaded " + m_strFile + " into the device\n");
    const CliRun again = Run({"settings", "diff", m_strFile});
    EXPECT_EQ(again.nStatus, EXIT_OK) << again.strOut;
    EXPECT_EQ(again.strOut, "");
}

TEST_F(CliSettings, WhatTheDeviceDidNotTakeIsAFailure) {
    ASSERT_EQ(Run({"settings", "save", m_strFile}).nStatus, EXIT_OK);
    // A refused setter makes load fail, listing each setting not taken on stdout and a count on
    // stderr.
    m_sensor.Refuse("TORVSetDigitalPotentiometer2");
    const CliRun load = Run({"settings", "load", m_strFile});
    EXPECT_EQ(load.nStatus, EXIT_FAILED);
    EXPECT_EQ(load.strOut, "not taken: potentiometer_2: the device refused 217\n");
    EXPECT_EQ(load.strErr, "vazi-cli: the device did not take 1 of " + m_strFile + "'s settings\n");
}

TEST_F(CliSettings, TroubleIsStatusTwoForDiffAndTheDeviceIsNotTouched) {
    std::ofstream(m_folder / "later.ini") << "[File]\nversion = 2\n";
    std::ofstream(m_folder / "damaged.ini") << "[File]\nversion = 1\n[Device]\ngain = loud\n";
    const struct {
        std::vector<std::string> args;
        int nStatus;
        std::string strError;
    } cases[] = {
        {{"settings", "diff", m_folder / "none.ini"},
         2,
         "'" + (m_folder / "none.ini") + "' does not exist"},
        {{"settings", "diff", m_folder / "later.ini"},
         2,
         "'" + (m_folder / "later.ini") +
             "' is refused: the file is settings format 2, from a later version of the program; "
             "this one reads format 1 and older"},
        {{"settings", "load", m_folder / "damaged.ini"},
         1,
         "'" + (m_folder / "damaged.ini") +
             "' is refused: line 4: gain must be low or high, not 'loud'"},
        {{"settings", "save", m_strFile, "--registers", "2f"},
         2,
         "--registers takes hexadecimal addresses from 30 to FF, not \"2f\""},
        {{"settings", "save", m_strFile, "--registers", "40,0x40"},
         2,
         "--registers names 0x40 twice"},
        {{"settings", "load", m_strFile, "--registers", "40"},
         2,
         "only settings save takes --registers"},
        {{"settings", "diff"},
         2,
         "use settings save FILE, settings load FILE or settings diff FILE"},
    };
    // The call log is cleared before each case and must stay empty after it, so none of these
    // errors may reach the driver; stdout must also stay empty.
    for (const auto& c : cases) {
        m_fake.ClearCalls();
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.nStatus, c.nStatus) << c.strError;
        EXPECT_EQ(run.strErr, "vazi-cli: " + c.strError + "\n");
        EXPECT_EQ(run.strOut, "");
        EXPECT_EQ(m_fake.Calls(), std::vector<std::string>{}) << c.strError;
    }

    // Here the file is good but the device is not: a getter that fails, or an open that fails,
    // makes diff return 2.
    ASSERT_EQ(Run({"settings", "save", m_strFile}).nStatus, EXIT_OK);
    m_fake.SetDefault("TORVGetDigitalPotentiometer1", FakeReply::Fail());
    const CliRun unread = Run({"settings", "diff", m_strFile});
    EXPECT_EQ(unread.nStatus, 2);
    EXPECT_EQ(unread.strErr, "vazi-cli: potentiometer_1: could not be read from the device\n");
    m_fake.SetDefault("TORVOpen", FakeReply::Fail());
    EXPECT_EQ(Run({"settings", "diff", m_strFile}).nStatus, 2);
}
