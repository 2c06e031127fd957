// The keyboard's lock states from a folder laid out like the kernel's LED class.
#include "KeyLockLeds.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Each test builds its own LED folder. Members initialise in declaration order, so m_temp must
// stay above m_folder, which takes its path from it.
class KeyLockLedsTest : public ::testing::Test {
protected:
    KeyLockLedsTest() {}
    ~KeyLockLedsTest() override { fs::remove_all(m_folder); }

    // Makes a folder named like one kernel LED, with a brightness file holding exactly the given
    // text.
    void Led(const std::string& strName, const std::string& strBrightness) {
        fs::create_directories(m_folder / strName);
        std::ofstream(m_folder / strName / "brightness") << strBrightness;
    }

    CTempFolder m_temp;
    const std::filesystem::path m_folder = m_temp.Path();
};

TEST_F(KeyLockLedsTest, LitLedsTurnTheirLocksOn) {
    Led("input3::capslock", "1\n");
    Led("input3::numlock", "0\n");
    Led("input7::numlock", "1\n"); // a second keyboard: any lit LED counts
    Led("input3::scrolllock", "0\n");
    // An LED whose name has no lock suffix is lit here but must change none of the three states.
    Led("phy0-led", "1\n");
    const KeyLockStates states = ReadKeyLockLeds(m_folder.string());
    EXPECT_EQ(states.bCapsLock, true);
    EXPECT_EQ(states.bNumLock, true);
    EXPECT_EQ(states.bScrollLock, false);
}

TEST_F(KeyLockLedsTest, NoLedOrAnUnreadableOneLeavesTheStateUnknown) {
    // A brightness that is not a number, a missing brightness file and a missing folder each leave
    // the state unknown rather than off.
    Led("input3::capslock", "junk");
    fs::create_directories(m_folder / "input3::numlock"); // no brightness file
    const KeyLockStates states = ReadKeyLockLeds(m_folder.string());
    EXPECT_FALSE(states.bCapsLock.has_value());
    EXPECT_FALSE(states.bNumLock.has_value());
    EXPECT_FALSE(states.bScrollLock.has_value());
    EXPECT_FALSE(ReadKeyLockLeds((m_folder / "missing").string()).bCapsLock.has_value());
}

} // namespace
