// The program's command line: its own options taken out, Qt's passed on.
#include "ProgramOptions.h"

#include <gtest/gtest.h>

// Each own option is taken in both forms, "--folder /rec" with its value as the next argument and
// "--device-library=/v/libTORV.so" with it after the '='. Everything else passes on to Qt in its
// first order, the program name first, and "-platform" keeps its value "offscreen".
TEST(ProgramOptions, OwnOptionsAreTakenAndQtsPassedOn) {
    std::string strError;
    const auto options = ParseProgramOptions({"vz", "--folder", "/rec", "-platform", "offscreen",
                                              "--device-library=/v/libTORV.so", "-reverse"},
                                             strError);
    ASSERT_TRUE(options) << strError;
    EXPECT_EQ(options->strFolder, "/rec");
    EXPECT_EQ(options->strDeviceLibrary, "/v/libTORV.so");
    EXPECT_EQ(options->qtArguments,
              (std::vector<std::string>{"vz", "-platform", "offscreen", "-reverse"}));
    EXPECT_FALSE(options->bHelp || options->bVersion);

    // --version and --help each only set their flag. The version text must hold the program's name
    // and its major number.
    EXPECT_TRUE(ParseProgramOptions({"vz", "--version"}, strError)->bVersion);
    EXPECT_TRUE(ParseProgramOptions({"vz", "--help"}, strError)->bHelp);
    EXPECT_NE(ProgramVersionText().find("Vazi_ZADOZAV 1."), std::string::npos);
}

// A value left empty after '=' counts as missing. A misspelt option and a bare operand are both
// refused, and the refused argument is quoted in the reason.
TEST(ProgramOptions, WrongUseIsRefusedWithItsReason) {
    const struct {
        std::vector<std::string> args;
        const char* szError;
    } cases[] = {
        {{"vz", "--folder"}, "--folder needs a value"},
        {{"vz", "--device-library="}, "--device-library needs a value"},
        {{"vz", "--fodler", "x"}, "unknown argument \"--fodler\""},
        {{"vz", "recordings"}, "unknown argument \"recordings\""},
    };
    for (const auto& c : cases) {
        std::string strError;
        EXPECT_FALSE(ParseProgramOptions(c.args, strError)) << c.szError;
        // rfind(reason, 0) == 0 holds only when the error starts with the reason; more text may
        // follow it.
        EXPECT_EQ(strError.rfind(c.szError, 0), 0u) << strError;
    }
}
