#include "ProgramOptions.h"
#include "Vazi_ZADOZAVApp.h"

#include <csignal>
#include <cstdio>

int main(int argc, char* argv[]) {
    // Past a file-size limit (ulimit -f) a recording's write fails with its
    // reason and the recording stops, instead of the program being ended.
    std::signal(SIGXFSZ, SIG_IGN);
    // --help, --version and a wrong option are answered without a window.
    std::string strError;
    std::optional<ProgramOptions> options =
        ParseProgramOptions(std::vector<std::string>(argv, argv + argc), strError);
    if (!options) {
        std::fprintf(stderr, "Vazi_ZADOZAV: %s\n", strError.c_str());
        return 2;
    }
    if (options->bHelp || options->bVersion) {
        std::fputs((options->bHelp ? ProgramHelpText() : ProgramVersionText()).c_str(), stdout);
        return 0;
    }
    // Qt sees only its own options; they live as long as the application.
    std::vector<char*> qtArgv;
    for (std::string& strArg : options->qtArguments)
        qtArgv.push_back(strArg.data());
    int qtArgc = static_cast<int>(qtArgv.size());
    qtArgv.push_back(nullptr);
    if (!theApp.InitInstance(qtArgc, qtArgv.data(), *options))
        return 1;
    return theApp.Run();
}
