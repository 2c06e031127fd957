/*
 * Splits the command line into the program's own options and those handed to Qt.
 * ParseProgramOptions walks the arguments after the program's name. --folder and --device-library
 * get their values through TakeValue, which may step the index past a separate value. Single-dash
 * words go to qtArguments, along with one plain word straight after them as that option's value.
 * Any other word stops the parse with a one-line reason. The help and version texts are built
 * separately.
 */
#include "ProgramOptions.h"
#include "ProgramFolder.h"
#include "ProgramVersion.h"

namespace {

// The value of option strName: the part after '=', else the next argument.
bool TakeValue(const std::vector<std::string>& args, std::size_t& i, const std::string& strName,
               std::string& strValue, std::string& strError) {
    const std::string& strArg = args[i];
    // "--folder=/tmp" gives "/tmp". A bare "--folder" takes the next argument, whatever it looks
    // like, and advances i so the loop does not read it again.
    if (strArg.size() > strName.size() && strArg[strName.size()] == '=') {
        strValue = strArg.substr(strName.size() + 1);
    } else if (i + 1 < args.size()) {
        strValue = args[++i];
    } else {
        strError = strName + " needs a value";
        return false;
    }
    // "--folder=" or an empty next argument is refused just like a missing value.
    if (strValue.empty()) {
        strError = strName + " needs a value";
        return false;
    }
    return true;
}

// Only the whole name, alone or followed by '=', matches, so "--folderx" falls through to the
// unknown-argument case.
bool IsOption(const std::string& strArg, const std::string& strName) {
    return strArg.compare(0, strName.size(), strName) == 0 &&
           (strArg.size() == strName.size() || strArg[strName.size()] == '=');
}

} // namespace

std::optional<ProgramOptions> ParseProgramOptions(const std::vector<std::string>& args,
                                                  std::string& strError) {
    ProgramOptions options;
    // Qt receives the program's name first, as in argv.
    if (!args.empty())
        options.qtArguments.push_back(args.front());
    bool bQtValueMayFollow = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& strArg = args[i];
        // The flag lasts for exactly one argument. "-platform offscreen" keeps both words for Qt,
        // while "-platform offscreen extra" refuses "extra".
        const bool bQtValue = bQtValueMayFollow;
        bQtValueMayFollow = false;
        if (strArg == "--help" || strArg == "-h") {
            options.bHelp = true;
        } else if (strArg == "--version") {
            options.bVersion = true;
        } else if (IsOption(strArg, "--folder")) {
            if (!TakeValue(args, i, "--folder", options.strFolder, strError))
                return std::nullopt;
        } else if (IsOption(strArg, "--device-library")) {
            if (!TakeValue(args, i, "--device-library", options.strDeviceLibrary, strError))
                return std::nullopt;
        } else if (strArg.size() > 1 && strArg[0] == '-' && strArg[1] != '-') {
            options.qtArguments.push_back(strArg);
            bQtValueMayFollow = true;
        } else if (bQtValue && strArg[0] != '-') {
            options.qtArguments.push_back(strArg);
        } else {
            strError =
                "unknown argument \"" + strArg + "\" (Vazi_ZADOZAV --help lists the options)";
            return std::nullopt;
        }
    }
    return options;
}

std::string ProgramHelpText() {
    // The text is split into pieces so that the environment variable's name comes from
    // kDeviceLibraryVariable.
    return std::string(
               "usage: Vazi_ZADOZAV [--folder F] [--device-library PATH] [Qt options]\n"
               "       Vazi_ZADOZAV --version | --help\n"
               "The line camera's test and bring-up window.\n"
               "  --folder F             record into folder F for this run (created when\n"
               "                         first needed); the window's \"Recording Folder...\"\n"
               "                         command chooses one that is kept\n"
               "  --device-library PATH  load the device library PATH instead of libTORV.so\n"
               "                         from the program's folder; the environment\n"
               "                         variable ") +
           kDeviceLibraryVariable +
           " does the same, the option\n"
           "                         coming first\n"
           "  --version              the program's version\n"
           "  --help                 this text\n"
           "Qt's own options start with a single dash, such as -platform offscreen.\n"
           "Files: while the program's folder can be written, the pane layout and window\n"
           "files and the recordings go there; otherwise the layout and window files go to\n"
           "$XDG_CONFIG_HOME/Vazi_ZADOZAV/ (~/.config/Vazi_ZADOZAV/) and the recordings\n"
           "to ~/Vazi_ZADOZAV/.\n"
           "SIGTERM or SIGINT (Ctrl+C) closes the window as its close button does: a\n"
           "recording's files and journal closed whole, the layout kept; status 0.\n"
           "Exit status: 0 after the window closed, 1 when the device library cannot\n"
           "be used, 2 for a wrong option.\n";
}

std::string ProgramVersionText() {
    return std::string("Vazi_ZADOZAV ") + kProgramVersion + "\n";
}
