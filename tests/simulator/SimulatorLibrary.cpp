/*
 * Loads the simulator's TORV library once, from the folder of the running test program, and hands
 * tests its function table through Torv(). RestartDriver uninitializes the driver, removes every
 * TORVSIM_ variable from the environment, sets only the given ones and initializes again, so each
 * test starts from exactly the settings it names; OpenDevice adds the open on top of that. The
 * remaining helpers drain the driver's debug text, read a register as a little-endian number and
 * split a captured byte stream into the lines its markers close.
 */
#include "SimulatorLibrary.h"

#include "TorvLoader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

// The process environment, walked to find the TORVSIM_ variables.
extern char** environ;

namespace {

// readlink does not end the path with a null, so only its returned length is used; on failure the
// path is empty, rfind gives npos, npos + 1 wraps to 0 and the folder comes back as "", leaving
// the bare library file name.
std::string ExecutableFolder() {
    char szPath[4096];
    const ssize_t n = ::readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    const std::string strPath(szPath, n > 0 ? static_cast<std::size_t>(n) : 0);
    return strPath.substr(0, strPath.rfind('/') + 1);
}

// Names are collected before any is removed, because unsetenv changes the array being walked.
void ClearSimulatorSettings() {
    std::vector<std::string> names;
    for (char** p = environ; *p != nullptr; ++p)
        if (std::strncmp(*p, "TORVSIM_", 8) == 0)
            names.emplace_back(*p, std::strchr(*p, '=') - *p);
    for (const std::string& strName : names)
        ::unsetenv(strName.c_str());
}

// A library that cannot be loaded ends the whole test program, since no test can run without it.
const CTorvLibrary& LoadedLibrary() {
    static CTorvLibrary library;
    std::string strError;
    if (!library.Load(ExecutableFolder() + kTorvLibraryFileName, strError)) {
        std::fprintf(stderr, "%s\n", strError.c_str());
        std::exit(1);
    }
    return library;
}

} // namespace

const TorvApi& Torv() {
    // A function-local static is initialised once, so Load runs only on the first call of Torv().
    static const CTorvLibrary& library = LoadedLibrary();
    return library.Api();
}

void RestartDriver(const std::vector<SimSetting>& settings) {
    Torv().TORVUninitialize();
    ClearSimulatorSettings();
    for (const auto& [strName, strValue] : settings)
        ::setenv(strName.c_str(), strValue.c_str(), 1);
    Torv().TORVInitialize();
    // Discards the text left by initializing, so later checks see only what follows.
    TakeDebugText();
}

void OpenDevice(const std::vector<SimSetting>& settings) {
    RestartDriver(settings);
    Torv().TORVOpen();
}

std::string TakeDebugText() {
    std::string strText;
    char szText[4096];
    for (;;) {
        // Cleared so that a call that succeeds but writes nothing still ends the loop.
        szText[0] = '\0';
        if (!Torv().TORVGetDebugInformation(szText, sizeof(szText)) || szText[0] == '\0')
            return strText;
        strText += szText;
        strText += '\n';
    }
}

// Reads nBytes bytes (at most 4, the buffer's size) from the register at nAddress; 0xDEADBEEF
// stands for a failed read.
uint32_t ReadRegisterValue(int nAddress, int nBytes) {
    unsigned char bytes[4] = {};
    if (!Torv().TORVGetRegisters(bytes, nBytes, static_cast<unsigned char>(nAddress)))
        return 0xDEADBEEF;
    uint32_t nValue = 0;
    // bytes[0] is the least significant: {0x34, 0x12} with nBytes 2 gives 0x1234.
    for (int i = nBytes - 1; i >= 0; --i)
        nValue = (nValue << 8) | bytes[i];
    return nValue;
}

// Keeps only lines that a later marker closes: samples {9, 0xAAAA, 0x5555, 1, 2, 0xAAAA, 0x5555,
// 3} give the single line {1, 2}, and the 9 and the 3 are dropped; an odd last byte is dropped by
// the halving.
std::vector<std::vector<uint16_t>> CompleteLines(const std::vector<uint8_t>& stream) {
    std::vector<uint16_t> samples(stream.size() / 2);
    std::memcpy(samples.data(), stream.data(), samples.size() * 2);
    std::vector<std::vector<uint16_t>> lines;
    std::size_t nStart = 0;
    bool bOpen = false;
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        if (samples[i] != 0xAAAA || samples[i + 1] != 0x5555)
            continue;
        if (bOpen)
            lines.emplace_back(samples.begin() + static_cast<std::ptrdiff_t>(nStart),
                               samples.begin() + static_cast<std::ptrdiff_t>(i));
        bOpen = true;
        nStart = i + 2;
        // Steps over the 0x5555 so it cannot start a marker of its own.
        ++i;
    }
    return lines;
}
