// Any bytes as a settings file. Checked after every input: a refused file says
// why and leaves the settings as they were; accepted settings are written back
// and read again unchanged, and give a JSON object.
#include "DeviceSettings.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const char* szWhat) {
    std::fprintf(stderr, "invariant broken: %s\n", szWhat);
    std::abort();
}

// Settings no file can hold, to see that a refusal leaves them alone.
DeviceSettings Sentinel() {
    DeviceSettings s;
    s.nGain = 7;
    s.nIntegrationTime = 1234567;
    s.registers = {{0x00, 0xEE}};
    return s;
}

void CheckRefusalOrRoundTrip(std::string_view text) {
    DeviceSettings settings = Sentinel();
    std::string strError;
    if (!ParseSettingsText(text, settings, strError)) {
        if (strError.empty())
            Fail("a refused file without a reason");
        if (!(settings == Sentinel()))
            Fail("a refused file changed the settings");
        return;
    }
    if (!strError.empty())
        Fail("an accepted file with a reason");
    DeviceSettings again = Sentinel();
    if (!ParseSettingsText(SettingsToText(settings), again, strError) || !(again == settings))
        Fail("accepted settings written back read different");
    if (SettingsAsJsonObject(settings).Serialize().front() != '{')
        Fail("the JSON object does not open");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize) {
    const std::string_view text(reinterpret_cast<const char*>(pData), nSize);
    CheckRefusalOrRoundTrip(text);
    return 0;
}
