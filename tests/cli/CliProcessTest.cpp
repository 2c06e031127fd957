// vazi-cli itself, started as a shell starts it: a report that cannot reach
// its standard output is a failure with the system's reason, and one that can
// arrives whole.
#include "CliTestSupport.h"
#include "ProgramFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

// The spawned program gets this process's environment unchanged, through the environ pointer
// passed to posix_spawn.
extern char** environ;

namespace {

// Each line in a recording begins with these two words in this order; the recording written below
// depends on it.
constexpr uint16_t M1 = 0xAAAA;
constexpr uint16_t M2 = 0x5555;

// nStatus stays -1 when the spawn or the wait fails. A child killed by a signal reports 128 plus
// the signal number, as a shell reports it.
struct ProgramRun {
    int nStatus = -1;
    std::string strOut; // when it went to a file
    std::string strErr;
};

// A file that cannot be opened reads as an empty string, because the iterator starts at end of
// stream.
std::string Read(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs vazi-cli from the program's folder with its standard output on
// strOutput and its error stream in the folder.
ProgramRun RunProgram(const std::vector<std::string>& args, const std::string& strOutput,
                      const CTempFolder& folder) {
    const std::string strProgram = ProgramFolder() + "vazi-cli";
    const std::string strErr = folder / "stderr.txt";
    std::vector<char*> argv{const_cast<char*>(strProgram.c_str())};
    for (const std::string& strArg : args)
        argv.push_back(const_cast<char*>(strArg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, descriptor 1 is reopened on strOutput and truncated. With /dev/full every
    // write fails with ENOSPC, which is where the expected "No space left on device" comes from.
    posix_spawn_file_actions_addopen(&actions, 1, strOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, strErr.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // run is declared before the spawn so that a failed spawn still returns the error file's
    // contents with nStatus at -1.
    pid_t pid = 0;
    ProgramRun run;
    const int nSpawned =
        posix_spawn(&pid, strProgram.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(nSpawned, 0) << strProgram;
    int nWait = 0;
    // The status is filled in only when this exact child was reaped.
    if (nSpawned == 0 && waitpid(pid, &nWait, 0) == pid)
        run.nStatus = WIFEXITED(nWait) ? WEXITSTATUS(nWait) : 128 + WTERMSIG(nWait);
    // Nothing written to /dev/full can be read back, so strOut stays empty for that run.
    if (strOutput != "/dev/full")
        run.strOut = Read(strOutput);
    run.strErr = Read(strErr);
    return run;
}

} // namespace

TEST(Program, OutputThatCannotBeWrittenIsStatusOneWithTheReason) {
    CTempFolder folder;
    // The file name has the shape of a recording's timestamp name.
    const std::string strRecording = folder / "2026.1.2_3.4.5.dat";
    std::vector<uint16_t> samples; // two lines: stats needs them
    for (int nLine = 0; nLine < 2; ++nLine) {
        samples.insert(samples.end(), {M1, M2});
        for (int i = 0; i < 256; ++i)
            samples.push_back(static_cast<uint16_t>(100 + i + nLine));
    }
    samples.insert(samples.end(), {M1, M2});
    WriteSamples(strRecording, samples);

    // Each of these three commands writes its report to standard output, so each must fail the
    // same way when that output is full.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"export-csv", strRecording, "--line", "1"},
          {"inspect", strRecording},
          {"--json", "stats", strRecording}}) {
        const ProgramRun full = RunProgram(args, "/dev/full", folder);
        EXPECT_EQ(full.nStatus, 1) << args.front();
        EXPECT_EQ(full.strErr, "vazi-cli: cannot write standard output: No space left on device\n");
    }

    // The same export to a real file must succeed with nothing on the error stream.
    const ProgramRun whole =
        RunProgram({"export-csv", strRecording, "--line", "1"}, folder / "line.csv", folder);
    EXPECT_EQ(whole.nStatus, 0) << whole.strErr;
    EXPECT_EQ(whole.strErr, "");
    EXPECT_TRUE(whole.strOut.starts_with("index,value_dn\n0,100\n")) << whole.strOut;
    EXPECT_TRUE(whole.strOut.ends_with("\n255,355\n"));
}
