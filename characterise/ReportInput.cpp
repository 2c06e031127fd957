/*
 * Gathers what a report states beside the run: the settings and results copied from the run, the
 * device library's three version texts, the sensor temperature, the local date and the program's
 * version. Each device call goes through a TorvApi table whose entries may be null. A missing
 * entry or a refused call leaves its field empty or unset rather than failing.
 */
#include "ReportInput.h"

#include "EscapedText.h"
#include "ProgramVersion.h"
#include "Thermistor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string ReadDeviceText(const TorvApi& torv, TORVBOOL (*TorvApi::*pfnGet)(char*, int)) {
    // The buffer is zeroed, and DeviceText's search for a NUL stays within its 256 bytes either
    // way.
    char sz[256] = {};
    // A table of the stream's calls alone (a player) has none.
    if (torv.*pfnGet == nullptr || !(torv.*pfnGet)(sz, sizeof(sz)))
        return {};
    return DeviceText(sz, sizeof(sz));
}

} // namespace

std::string DeviceText(const char* pBuffer, std::size_t nSize) {
    // memchr searches only nSize bytes, so an unterminated buffer yields all nSize bytes without
    // reading past its end.
    const void* pNul = std::memchr(pBuffer, '\0', nSize);
    const std::size_t nLength =
        pNul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(pNul) - pBuffer)
                        : nSize;
    return Utf8WithByteEscapes({pBuffer, nLength});
}

std::string IsoLocalTime(const std::tm& local) {
    char szDate[32] = {};
    std::strftime(szDate, sizeof(szDate), "%Y-%m-%dT%H:%M:%S", &local);
    // Zones lie within a day of UTC.
    const int nMinutes = static_cast<int>(std::labs(local.tm_gmtoff) / 60 % (24 * 60));
    // For example, tm_gmtoff = -19800 gives 330 minutes, written as "-05:30"; the modulo folds any
    // offset of a full day or more back into one day.
    char szOffset[16] = {};
    std::snprintf(szOffset, sizeof(szOffset), "%c%02d:%02d", local.tm_gmtoff < 0 ? '-' : '+',
                  nMinutes / 60, nMinutes % 60);
    return std::string(szDate) + szOffset;
}

CharacteriseReportInput GatherReportInput(const CCharacteriseRun& run, const TorvApi& torv,
                                          std::chrono::system_clock::time_point now) {
    CharacteriseReportInput input;
    input.settings = run.Settings();
    input.gains = run.Results();
    input.versions = {ReadDeviceText(torv, &TorvApi::TORVGetVersion),
                      ReadDeviceText(torv, &TorvApi::TORVGetDriverVersion),
                      ReadDeviceText(torv, &TorvApi::TORVGetFirmwareVersion)};
    int nAdc = 0;
    // The temperature is set only when the read succeeds and TemperatureFromAdc gives a value;
    // otherwise it stays unset.
    if (torv.TORVGetAtoDChannel0 != nullptr && torv.TORVGetAtoDChannel0(&nAdc))
        if (const std::optional<float> celsius = TemperatureFromAdc(nAdc))
            input.dTemperatureC = *celsius;
    const std::time_t time = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // localtime_r fills the caller's local for the process's time zone instead of returning shared
    // storage.
    localtime_r(&time, &local);
    input.strDate = IsoLocalTime(local);
    input.strProgramVersion = kProgramVersion;
    return input;
}
