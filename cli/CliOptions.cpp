/*
 * Parses the command line against a fixed table of commands, each with the options that take a
 * value, the flags that stand alone, and its help text. ParseCommandLine walks the arguments once.
 * It takes the global options anywhere, the first other argument as the command's name, and the
 * rest as that command's options or operands. The command's own code then reads option values
 * through RangeOption, ParseDecimal and LineRangeOptions, and HelpText picks the text that help
 * prints.
 */
#include "CliOptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>

namespace {

// One command's syntax; an option in neither set is refused for that command.
struct CommandSyntax {
    const char* szName;
    std::set<std::string> valueOptions; // take a value
    std::set<std::string> flags;        // stand alone
    const char* szHelp;
};

// Searched by name in order, and the name must match exactly. The two sets are what the parser
// checks an option against; the help text is only printed.
const CommandSyntax kCommands[] = {
    {"inspect",
     {},
     {"--pattern"},
     "usage: vazi-cli [--json] inspect FILE|FOLDER... [--pattern]\n"
     "Frames recording files as the program does and reports what it would have\n"
     "stored: samples, lines, the lengths seen, samples before the first marker\n"
     "and after the last. The files are one stream in the order given; a folder\n"
     "gives its .dat recordings in the order they were written. The events of the\n"
     "journal beside a recording's first file (.journal for .dat) are listed in\n"
     "order with their line counts; a damaged journal line is a failure, a last\n"
     "line cut short by a crash is only said.\n"
     "  --pattern  also check the lines against the simulator's test pattern:\n"
     "             lines lost, repeated and damaged; a failure (status 1) unless\n"
     "             pattern lines were found and none was lost, repeated or damaged\n"},
    {"export-png",
     {"--first", "--count", "--brightness", "--width", "--depth", "--output"},
     {},
     "usage: vazi-cli [--json] export-png FILE|FOLDER... --output OUT.png [--first N] [--count M]\n"
     "                [--brightness K] [--width auto|256|512] [--depth 8|16]\n"
     "Lines N to N+M-1 (numbered from 1 as the program numbers them) as the line\n"
     "image: one row per line, white where a line has ended.\n"
     "  --first N       the first line (default 1)\n"
     "  --count M       at most 65536 lines (default: to the end); a range past the\n"
     "                  end stops at the end\n"
     "  --brightness K  1, 2, 4 ... 256, as the panel's image brightness (default 1)\n"
     "  --width         columns: 256, 512, or auto (256 when no line is longer)\n"
     "  --depth 8|16    8 (default): each sample a grey as the display draws it;\n"
     "                  16: 16-bit grey, the samples as recorded (no --brightness)\n"},
    {"export-csv",
     {"--line", "--output"},
     {},
     "usage: vazi-cli [--json] export-csv FILE|FOLDER... --line N [--output OUT.csv]\n"
     "Line N (numbered from 1) as CSV: a header, then one row per sample with its\n"
     "index and value in DN. Written to standard output without --output.\n"},
    {"stats",
     {"--first", "--count", "--width", "--dark", "--csv"},
     {},
     "usage: vazi-cli [--json] stats FILE|FOLDER... [--first N] [--count M] [--width 256|512]\n"
     "                [--dark FILE|FOLDER] [--csv OUT.csv]\n"
     "Every pixel's statistics over lines N to N+M-1 (numbered from 1), framed\n"
     "as the program frames them: per pixel mean, temporal standard deviation,\n"
     "minimum and maximum; the mean level, temporal noise, the non-uniformity of\n"
     "the pixels' means (DSNU, its temporal part removed), the noise common to\n"
     "whole lines, and dead, hot and noisy pixels. Values in DN, the samples' units.\n"
     "  --first N       the first line (default 1)\n"
     "  --count M       lines from there (default: to the end)\n"
     "  --width         pixels per line: 256 or 512 (default: the one most lines\n"
     "                  have); lines of other lengths are counted and left out\n"
     "  --dark          a recording taken without light, all of its lines: the\n"
     "                  DSNU is then the dark recording's, and the PRNU (percent)\n"
     "                  that of this recording's signal above it\n"
     "  --csv OUT.csv   also write the per-pixel table: pixel, mean_dn, std_dn,\n"
     "                  min_dn, max_dn, each number in full\n"},
    {"record",
     {"--seconds", "--rendering-ms", "--folder"},
     {"--pattern"},
     "usage: vazi-cli [--json] record --seconds T [--rendering-ms R] [--folder F] [--pattern]\n"
     "Loads the device library (libTORV.so from the program's folder unless\n"
     "--device-library or VAZI_DEVICE_LIBRARY names another), opens the device,\n"
     "starts capture, fetches every R ms (20 to 2000, default 200) and records\n"
     "with the program's recorder into rolling 16 MiB .dat files in F (default:\n"
     "the program's folder, or ~/Vazi_ZADOZAV/ when that cannot be written) for\n"
     "T seconds, then stops and closes. Ctrl+C (SIGINT) or SIGTERM ends it early\n"
     "with its files and journal closed whole, says so, and the status is 0 as\n"
     "for a run to its end. F is created when missing; a folder that cannot take a\n"
     "file is refused before the device is opened. The device's debug text goes to\n"
     "standard error as it comes, each line after \"device: \". Beside the first\n"
     "file, its journal (.journal for .dat) records the versions, the settings,\n"
     "capture start and stop, the debug text, the temperature every 10 s and the\n"
     "totals, each at the lines recorded by then. Recording nothing at all is a\n"
     "failure, and leaves no file.\n"
     "  --pattern  check what was written against the simulator's test pattern\n"},
    {"characterise",
     {"--steps", "--lines", "--min-us", "--max-us", "--light", "--gain", "--report"},
     {"--log"},
     "usage: vazi-cli [--json] characterise [--steps N] [--lines L] [--min-us A] [--max-us B]\n"
     "                [--log] [--light prompt|register:ADDR=OFF/ON] [--gain low|high|both]\n"
     "                [--report DIR]\n"
     "Measures the sensor by photon transfer: at each of N integration times from\n"
     "A to B us it takes two captures of L lines with the light on and with it off,\n"
     "and reports the system gain K (DN per electron), the dark noise, the\n"
     "saturation, the linearity error, DSNU, PRNU and the dark current, with the\n"
     "mean and temporal variance of every step. The integration time, gain and a\n"
     "light register are as they were afterwards, also when the run fails or\n"
     "Ctrl+C or SIGTERM ends it. Lines made before each new integration time are\n"
     "waited out.\n"
     "  --steps N    10 to 200 (default 50)\n"
     "  --lines L    lines per capture, at least 100 (default 100)\n"
     "  --min-us A   the shortest integration time (default 10)\n"
     "  --max-us B   the longest (default 3000: the bundled simulator's sensor\n"
     "               saturates at its defaults in both gain modes)\n"
     "  --log        logarithmic steps (default linear)\n"
     "  --light      prompt (default): start with the sensor uncovered; the\n"
     "               terminal asks \"Cover the sensor\" and \"Uncover the sensor\"\n"
     "               and waits for Enter. register:ADDR=OFF/ON: a register that\n"
     "               switches a bench light or shutter, hexadecimal, e.g.\n"
     "               register:40=00/64 for the simulator's bench light\n"
     "  --gain       low (default), high or both\n"
     "  --report DIR also write the report into DIR: report.html with the device's\n"
     "               versions and temperature, the settings, every figure and\n"
     "               how it is computed, its photon transfer, linearity and SNR\n"
     "               plots as SVG files, points.csv (every step of each gain\n"
     "               mode, with its signal-to-noise ratio) and results.json (as\n"
     "               --json, with the device and the settings); DIR is made when\n"
     "               missing and checked before the run, earlier report files\n"
     "               in it are replaced\n"
     "With --json: the figures of the first gain mode, its points (exposure_us,\n"
     "mean_dn, variance_dn2, dark_mean_dn, dark_variance_dn2) and, with --gain\n"
     "both, the high gain's as \"high_gain\".\n"},
    {"reg",
     {},
     {},
     "usage: vazi-cli [--json] reg read ADDR [COUNT]\n"
     "       vazi-cli [--json] reg write ADDR VALUE\n"
     "Reads COUNT (default 1) registers from ADDR, or writes one. ADDR and VALUE\n"
     "are hexadecimal as in the panel (\"2f\" or \"0x2f\"), COUNT decimal.\n"},
    {"settings",
     {"--registers"},
     {},
     "usage: vazi-cli [--json] settings save FILE [--registers ADDR,...]\n"
     "       vazi-cli [--json] settings load FILE\n"
     "       vazi-cli [--json] settings diff FILE\n"
     "The device's settings in a settings file, the one the window's \"Save\n"
     "Settings...\" and \"Load Settings...\" write and read: the sensor's modes\n"
     "(pixel mode, interface speed and style, mux, gain), its values (D to A\n"
     "converter, both potentiometers, pixel clock divider, integration time),\n"
     "the window's display and fetch mode, and extra registers.\n"
     "  save  reads the device into FILE; the display's settings are the window's\n"
     "        defaults. --registers also keeps these registers (hexadecimal, 30\n"
     "        to FF, comma-separated), e.g. --registers 40 for the simulator's\n"
     "        bench light\n"
     "  load  sets the device from FILE, modes first and the timing (divider,\n"
     "        integration time) last, reads each setting back and lists those\n"
     "        the device did not take (status 1 when there are any)\n"
     "  diff  the device against FILE: one line a difference, \"gain: device\n"
     "        high, file low\"; status 0 when equal, 1 when they differ, 2 when\n"
     "        the file is refused or the device cannot be read\n"
     "A file that is missing, damaged or from a later version is refused with\n"
     "its line or key, and the device is not touched.\n"},
    {"status",
     {},
     {},
     "usage: vazi-cli [--json] status\n"
     "Registers 0x00 to 0x2F as the panel's dump shows them, and the modes and\n"
     "values they hold.\n"},
};

// Printed by HelpText when no command name is given.
const char kOverview[] =
    "usage: vazi-cli [--json] [--device-library PATH] COMMAND [ARGUMENTS]\n"
    "       vazi-cli COMMAND --help\n"
    "       vazi-cli --version\n"
    "The line camera's recordings and device without the window.\n"
    "Commands:\n"
    "  inspect     what recording files hold, framed as the program frames them\n"
    "  export-png  lines of recordings as the line image\n"
    "  export-csv  one line's samples\n"
    "  stats       every pixel's mean, noise and defects over lines of recordings\n"
    "  record      record from the device for a given time\n"
    "  characterise\n"
    "              the sensor's gain, noise, saturation and linearity, measured\n"
    "  reg         read or write FPGA registers\n"
    "  status      the register dump and the modes and values it holds\n"
    "  settings    save the device's settings to a file, load them, or compare\n"
    "  --json      machine-readable output\n"
    "  --device-library PATH\n"
    "              the device library to load in place of libTORV.so from the\n"
    "              program's folder; the environment variable VAZI_DEVICE_LIBRARY\n"
    "              does the same, the option coming first\n"
    "Recordings go to the program's folder while it can be written, else to\n"
    "~/Vazi_ZADOZAV/, unless record --folder names another.\n"
    "Options may come anywhere, each at most once; -- ends them, so that\n"
    "what follows is an operand even when it begins with --.\n"
    "JSON and CSV numbers are written in full: the shortest form that reads back\n"
    "exactly, in every locale.\n"
    "Exit status: 0 success, 1 failure (also when the output or a file could not\n"
    "be written), 2 wrong usage; the reason on standard error.\n";

// Linear search over the short table. Gives nullptr when nothing matches, which ParseCommandLine
// reports as an unknown command and HelpText answers with the overview.
const CommandSyntax* FindCommand(const std::string& strName) {
    for (const CommandSyntax& syntax : kCommands)
        if (strName == syntax.szName)
            return &syntax;
    return nullptr;
}

// The name an option is given by: "--first" for "--first=10", "--help" for "-h".
std::string OptionName(const std::string& strArg) {
    // Used for the given-twice check and for --device-library, so -h and --help clash just as
    // --first=1 and --first 2 do. Without =, the whole argument is the name.
    return strArg == "-h" ? "--help" : strArg.substr(0, strArg.find('='));
}

} // namespace

std::optional<CliCommand> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& strError) {
    CliCommand command;
    const CommandSyntax* pSyntax = nullptr;
    // Set by "--"; from then on every argument is a command name or an operand, even when it
    // starts with --. For example, inspect -- --odd.dat gives the operand --odd.dat.
    bool bOptionsEnded = false;
    // The option names seen so far, global and command options alike.
    std::set<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& strArg = args[i];
        // Among single-dash arguments only -h is an option; "-x" or "-" is an operand or a command
        // name.
        const bool bOption = !bOptionsEnded && (strArg.starts_with("--") || strArg == "-h");
        // The first "--" ends the options and is itself dropped; a later "--" is an ordinary
        // operand.
        if (bOption && strArg == "--") {
            bOptionsEnded = true;
            continue;
        }
        // The last of two would win unseen: which was meant is the operator's to say.
        if (bOption && !given.insert(OptionName(strArg)).second) {
            strError = OptionName(strArg) + " is given twice";
            // Returns at the first repeat, before any other check on the argument.
            return std::nullopt;
        }
        // The global options are recognised before the command is known, so they may come before
        // or after its name.
        if (bOption && strArg == "--json") {
            command.bJson = true;
        } else if (bOption && (strArg == "--help" || strArg == "-h")) {
            command.bHelp = true;
        } else if (bOption && strArg == "--version") {
            command.bVersion = true;
        } else if (bOption && OptionName(strArg) == "--device-library") {
            // "--device-library" is 16 characters, so substr(17) takes what follows "=":
            // "--device-library=/x.so" gives /x.so. Without "=", the next argument is the value,
            // whatever it looks like.
            if (strArg.size() > 16)
                command.strDeviceLibrary = strArg.substr(17);
            else if (i + 1 < args.size())
                command.strDeviceLibrary = args[++i];
            // Catches both "--device-library=" with nothing after it and the option given as the
            // last argument.
            if (command.strDeviceLibrary.empty()) {
                strError = "--device-library needs a value";
                return std::nullopt;
            }
        } else if (pSyntax == nullptr) {
            if (strArg == "help") {
                command.bHelp = true;
                // The continue keeps pSyntax null, so the next argument can still name a command;
                // "help inspect" sets both the help request and the command.
                continue;
            }
            pSyntax = FindCommand(strArg);
            if (pSyntax == nullptr) {
                strError = "unknown command \"" + strArg + "\" (vazi-cli --help lists them)";
                return std::nullopt;
            }
            command.strName = strArg;
        } else if (bOption) {
            // The name is cut at the first "=", so a value may itself contain "=", as in
            // --output=a=b.png.
            const std::size_t nEquals = strArg.find('=');
            const std::string strName = strArg.substr(0, nEquals);
            // A flag given with "=value" fails this test and, unless it is also a value option, is
            // refused below: --log=1 gives "characterise takes no option --log".
            if (pSyntax->flags.count(strName) != 0 && nEquals == std::string::npos) {
                // Flags are stored with an empty value.
                command.options[strName] = "";
            } else if (pSyntax->valueOptions.count(strName) != 0) {
                if (nEquals != std::string::npos) {
                    // After "=" everything is the value, even nothing: "--first=" stores "", which
                    // ParseDecimal then refuses.
                    command.options[strName] = strArg.substr(nEquals + 1);
                } else if (i + 1 < args.size()) {
                    // The next argument is taken as the value without being examined, so "--output
                    // --json" stores --json as the output.
                    command.options[strName] = args[++i];
                } else {
                    strError = strName + " needs a value";
                    return std::nullopt;
                }
            } else {
                strError = command.strName + " takes no option " + strName;
                return std::nullopt;
            }
        } else {
            // Operands keep their order; whether a command accepts any is left to that command's
            // own code.
            command.operands.push_back(strArg);
        }
    }
    // --help or --version alone makes a whole command line; anything else needs a command name.
    if (command.strName.empty() && !command.bHelp && !command.bVersion) {
        strError = "no command given (vazi-cli --help lists them)";
        return std::nullopt;
    }
    return command;
}

std::string HelpText(const std::string& strCommand) {
    const CommandSyntax* pSyntax = FindCommand(strCommand);
    // An empty name, as when only --help is given, gives the overview.
    return pSyntax != nullptr ? pSyntax->szHelp : kOverview;
}

std::optional<long long> ParseDecimal(const std::string& strText) {
    // Only an optional leading minus followed by digits passes: "42" and "-7" pass, while "", "-",
    // "+7", " 7" and "7k" are refused before strtoll sees them.
    if (strText.empty() ||
        !std::all_of(strText.begin() + (strText[0] == '-'), strText.end(),
                     [](char c) { return c >= '0' && c <= '9'; }) ||
        strText == "-")
        return std::nullopt;
    // strtoll sets errno only on failure, so errno is cleared first; a value beyond long long,
    // such as twenty nines, reports ERANGE and is refused.
    errno = 0;
    const long long n = std::strtoll(strText.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return std::nullopt;
    return n;
}

std::optional<long long> RangeOption(const CliCommand& command, const std::string& strName,
                                     long long nMin, long long nMax, std::string& strError,
                                     std::optional<long long> nDefault) {
    // An absent option yields nDefault without touching strError. With no default the option is
    // required, and the error names both the command and the option.
    if (!command.Has(strName)) {
        if (!nDefault)
            strError = command.strName + " needs " + strName;
        return nDefault;
    }
    const auto n = ParseDecimal(command.Option(strName));
    // Bounds are inclusive: --steps 5 against 10 to 200 gives "--steps must be a whole number from
    // 10 to 200, not "5"". The raw text is quoted, not the parsed number.
    if (!n || *n < nMin || *n > nMax) {
        strError = strName + " must be a whole number from " + std::to_string(nMin) + " to " +
                   std::to_string(nMax) + ", not \"" + command.Option(strName) + "\"";
        return std::nullopt;
    }
    return n;
}

std::optional<LineRange> LineRangeOptions(const CliCommand& command, long long nMaxCount,
                                          std::string& strError) {
    // --first defaults to 1, since lines are numbered from 1.
    const auto nFirst = RangeOption(command, "--first", 1, MAX_LINE_NUMBER, strError, 1);
    if (!nFirst)
        return std::nullopt;
    LineRange range;
    range.nFirst = static_cast<uint64_t>(*nFirst);
    // --count has no default here. Without it, nCount keeps LineRange's own value; with it,
    // RangeOption requires 1 to nMaxCount.
    if (command.Has("--count")) {
        const auto nCount = RangeOption(command, "--count", 1, nMaxCount, strError);
        if (!nCount)
            return std::nullopt;
        range.nCount = static_cast<uint64_t>(*nCount);
    }
    return range;
}
