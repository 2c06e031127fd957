// The program's own command line. Qt's options (single dash: -platform,
// -style ...) pass through to Qt untouched.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ProgramOptions {
    bool bHelp = false;
    bool bVersion = false;
    std::string strFolder;                // --folder: the recording folder for this run
    std::string strDeviceLibrary;         // --device-library: the device library to load
    std::vector<std::string> qtArguments; // the program's name first, then Qt's own
};

// args as main gets them, the program's name first. On an option it does not
// know, a missing value or a word that is no option, nothing and a one-line
// reason in strError.
std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& args,
                                                  std::string& strError);

std::string ProgramHelpText();
// "Vazi_ZADOZAV 1.1.0.1".
std::string ProgramVersionText();
