// Running vazi-cli's commands in the test's process, and recordings made up
// sample by sample.
#pragma once

#include "CliCommands.h"

#include <cstdint>
#include <filesystem>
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

// A fresh folder, removed with the object.
class CTempFolder {
public:
    CTempFolder();
    ~CTempFolder();
    const std::filesystem::path& Path() const { return m_path; }
    std::string operator/(const std::string& strName) const { return (m_path / strName).string(); }

private:
    std::filesystem::path m_path;
};

// File permissions bind this thread while the object lives, also when the
// tests run as root: the capabilities that override them leave its effective
// set, and come back after.
class CPermissionsEnforced {
public:
    CPermissionsEnforced();
    ~CPermissionsEnforced();
    CPermissionsEnforced(const CPermissionsEnforced&) = delete;
    CPermissionsEnforced& operator=(const CPermissionsEnforced&) = delete;

private:
    uint32_t m_effective[2] = {};
};

// Writes the samples little-endian, plus nExtraBytes stray bytes.
void WriteSamples(const std::string& strPath, const std::vector<uint16_t>& samples,
                  int nExtraBytes = 0);
