// The companion command line's words: which command, its operands and its
// options, checked before anything is opened. No window and no device needed.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct CliCommand {
    std::string strName;                        // "inspect", "reg" ...; empty with --help alone
    std::vector<std::string> operands;          // files, "read"/"write", addresses ...
    std::map<std::string, std::string> options; // "--first" -> "10"; flags map to ""
    bool bJson = false;
    bool bHelp = false;
    bool bVersion = false;
    std::string strDeviceLibrary; // --device-library, anywhere like --json

    bool Has(const std::string& strOption) const { return options.count(strOption) != 0; }
    const std::string& Option(const std::string& strOption) const { return options.at(strOption); }
};

// Parses argv[1..]: --json and --help anywhere, then the command, its operands
// and its options ("--name value" or "--name=value"). On a word the command does
// not take, returns nothing with strError set to a one-line reason.
std::optional<CliCommand> ParseCommandLine(const std::vector<std::string>& args,
                                           std::string& strError);

// The help of the whole program, or of one command.
std::string HelpText(const std::string& strCommand);

// Strict numbers for operands and options: the whole text must be the number.
std::optional<long long> ParseDecimal(const std::string& strText);
// A number option that must lie in [nMin, nMax]; nDefault when it is not given
// (nothing: it must be given). On nothing, strError says why.
std::optional<long long> RangeOption(const CliCommand& command, const std::string& strName,
                                     long long nMin, long long nMax, std::string& strError,
                                     std::optional<long long> nDefault = std::nullopt);

// The highest line number an option takes.
inline constexpr long long MAX_LINE_NUMBER = 1LL << 40;

// Lines of recordings, numbered from 1 as the program numbers them.
struct LineRange {
    uint64_t nFirst = 1;
    std::optional<uint64_t> nCount; // nothing: to the end
};
// The lines --first N (default 1) and --count M (1 to nMaxCount) name. On
// nothing, strError says why.
std::optional<LineRange> LineRangeOptions(const CliCommand& command, long long nMaxCount,
                                          std::string& strError);
