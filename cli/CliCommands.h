// The companion command line's commands. Each writes its report to `out`, or a
// one-line reason to `err`, and returns the exit status.
#pragma once

#include "CliOptions.h"
#include "TorvApi.h"

#include <atomic>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

inline constexpr int EXIT_OK = 0;
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// The reason when a command that reads recordings is given none.
inline constexpr char kNoRecordingGiven[] = "no recording file or folder given";

struct CliIo {
    std::ostream& out;
    std::ostream& err;
};

// What the device commands need from outside: the device library (the one
// strDeviceLibrary names, else the environment's or the program folder's, or a
// test's), the folder recordings go to by default, and the stop request that
// ends a recording or a characterisation early.
struct CliEnvironment {
    std::function<const TorvApi*(const std::string& strDeviceLibrary, std::string& strError)>
        loadLibrary;
    std::string strDeviceLibrary; // --device-library; empty when not given
    std::string strRecordFolder;
    // The signal (SIGINT, SIGTERM) that asked the command to stop; 0 while none has.
    const std::atomic<int>* pStop = nullptr;
    // Makes SIGINT and SIGTERM set *pStop; called by the commands that look at it.
    std::function<void()> catchStopSignals;
    std::istream* pIn = nullptr; // the operator's answers; standard input when null
};

// "0.44 s", "12.31 s": a run's duration.
std::string SecondsText(double dSeconds);
// A figure for a person, "1234.57" with 2 decimals in every locale; "not
// finite" for infinity or NaN.
std::string Fixed(double d, int nDecimals);

// "SIGINT", "SIGTERM": the stop request's signal by its name.
std::string StopSignalName(int nSignal);

// The one-line reason: "vazi-cli: <strReason>" on err, its control characters
// escaped; returns nStatus.
int Fail(CliIo& io, const std::string& strReason, int nStatus = EXIT_FAILED);

int RunInspect(const CliCommand& command, CliIo& io);
int RunExportPng(const CliCommand& command, CliIo& io);
int RunExportCsv(const CliCommand& command, CliIo& io);
int RunStats(const CliCommand& command, CliIo& io);
int RunRecord(const CliCommand& command, CliIo& io, const CliEnvironment& env);
int RunRegisters(const CliCommand& command, CliIo& io, const CliEnvironment& env);
int RunStatus(const CliCommand& command, CliIo& io, const CliEnvironment& env);
int RunCharacterise(const CliCommand& command, CliIo& io, const CliEnvironment& env);
// settings save|load|diff FILE; diff's status is 1 when the device and the file differ.
int RunSettings(const CliCommand& command, CliIo& io, const CliEnvironment& env);

// The whole command line: parses args (argv without the program's name) and
// runs the command. Output that could not be written is a failure (status 1
// unless the command failed already) with its reason.
int RunCli(const std::vector<std::string>& args, CliIo& io, const CliEnvironment& env);
