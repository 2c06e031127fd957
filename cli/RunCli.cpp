/*
 * Entry point of the command-line tool. RunCli parses the arguments, answers help and version
 * itself, and routes each command name to its runner. It then checks that standard output really
 * flushed. Also holds the shared helpers for failing with a message and for writing seconds,
 * fixed-point numbers and stop-signal names.
 */
#include "CliCommands.h"
#include "EscapedText.h"
#include "NumberText.h"
#include "OutputBuffer.h"
#include "ProgramVersion.h"

#include <csignal>
#include <ostream>

std::string SecondsText(double dSeconds) {
    return Fixed(dSeconds, 2) + " s";
}

std::string Fixed(double d, int nDecimals) {
    const std::string s = FixedNumber(d, nDecimals);
    // FixedNumber gives an empty string for a value it cannot write, which is shown here as "not
    // finite".
    return s.empty() ? "not finite" : s;
}

std::string StopSignalName(int nSignal) {
    switch (nSignal) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "signal " + std::to_string(nSignal);
    }
}

int Fail(CliIo& io, const std::string& strReason, int nStatus) {
    // A path or a journal's text in the reason may hold anything.
    io.err << "vazi-cli: " << EscapedControls(strReason) << "\n";
    return nStatus;
}

namespace {

int RunCommand(const std::vector<std::string>& args, CliIo& io, const CliEnvironment& env) {
    std::string strError;
    const std::optional<CliCommand> command = ParseCommandLine(args, strError);
    if (!command)
        return Fail(io, strError, EXIT_USAGE);
    if (command->bHelp) {
        io.out << HelpText(command->strName);
        return EXIT_OK;
    }
    if (command->bVersion) {
        io.out << "vazi-cli " << kProgramVersion << "\n";
        return EXIT_OK;
    }
    // Only the device commands get this copy carrying the chosen device library; the file commands
    // above take no environment.
    CliEnvironment runEnv = env;
    runEnv.strDeviceLibrary = command->strDeviceLibrary;
    const std::string& strName = command->strName;
    if (strName == "inspect")
        return RunInspect(*command, io);
    if (strName == "export-png")
        return RunExportPng(*command, io);
    if (strName == "export-csv")
        return RunExportCsv(*command, io);
    if (strName == "stats")
        return RunStats(*command, io);
    // Stop signals are caught only for the two long-running device commands, and before either
    // starts.
    if ((strName == "record" || strName == "characterise") && env.catchStopSignals)
        env.catchStopSignals();
    if (strName == "record")
        return RunRecord(*command, io, runEnv);
    if (strName == "characterise")
        return RunCharacterise(*command, io, runEnv);
    if (strName == "reg")
        return RunRegisters(*command, io, runEnv);
    if (strName == "settings")
        return RunSettings(*command, io, runEnv);
    // Every name not matched above runs status.
    return RunStatus(*command, io, runEnv);
}

} // namespace

int RunCli(const std::vector<std::string>& args, CliIo& io, const CliEnvironment& env) {
    const int nStatus = RunCommand(args, io, env);
    // A report that did not reach its reader is no success.
    if (!io.out.flush())
        return Fail(io, "cannot write standard output: " + OutputFailureReason(io.out),
                    nStatus == EXIT_OK ? EXIT_FAILED : nStatus);
    return nStatus;
}
