// vazi-cli: the line camera's recordings and device from the command line.
#include "CliCommands.h"
#include "OutputBuffer.h"
#include "ProgramFolder.h"
#include "TorvLoader.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace {

std::atomic<int> g_nStopSignal{0};

extern "C" void OnStopSignal(int nSignal) {
    g_nStopSignal.store(nSignal);
}

// Only the commands that end early and whole when asked catch SIGINT and
// SIGTERM; every other command ends at once, as the signals' default has it.
void CatchStopSignals() {
    struct sigaction action {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

} // namespace

int main(int argc, char** argv) {
    // Past a file-size limit a write fails with its reason instead of ending the program.
    signal(SIGXFSZ, SIG_IGN);
    CTorvLibrary library;
    CliEnvironment env;
    const std::string strProgramFolder = ProgramFolder();
    // The window's rule: the program's folder while it can be written.
    env.strRecordFolder = UserFileFolders(strProgramFolder, {}).strRecord;
    env.pStop = &g_nStopSignal;
    env.catchStopSignals = &CatchStopSignals;
    // The library the program would load with the same option and environment.
    env.loadLibrary = [&library, &strProgramFolder](const std::string& strChosen,
                                                    std::string& strError) -> const TorvApi* {
        return library.Load(DeviceLibraryPath(strChosen, strProgramFolder), strError)
                   ? &library.Api()
                   : nullptr;
    };
    COutputBuffer outBuffer(STDOUT_FILENO);
    std::ostream out(&outBuffer);
    // What is said on the error stream or asked of the operator comes after
    // what was written before it.
    std::cerr.tie(&out);
    std::cin.tie(&out);
    CliIo io{out, std::cerr};
    const int nStatus = RunCli(std::vector<std::string>(argv + 1, argv + argc), io, env);
    std::cerr.tie(nullptr);
    std::cin.tie(nullptr);
    return nStatus;
}
