// Running vazi-cli's commands in the test's process, and recordings made up
// sample by sample.
#pragma once

#include "CliCommands.h"
#include "PermissionsEnforced.h"
#include "TempFolder.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

struct CliRun {
    int nStatus = -1;
    std::string strOut;
    std::string strErr;
};

inline CliRun RunCommand(const std::vector<std::string>& args, const CliEnvironment& env = {}) {
    std::ostringstream out;
    std::ostringstream err;
    CliIo io{out, err};
    CliRun run;
    run.nStatus = RunCli(args, io, env);
    run.strOut = out.str();
    run.strErr = err.str();
    return run;
}

// Writes the samples little-endian, plus nExtraBytes stray bytes.
void WriteSamples(const std::string& strPath, const std::vector<uint16_t>& samples,
                  int nExtraBytes = 0);
