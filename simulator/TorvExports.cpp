// The device library's 38 C functions, a thin layer over one simulated device.
// Only these names leave the library (the version script is made from
// TorvFunctions.h); everything else stays hidden.
#include "ProgramFolder.h"
#include "SimDevice.h"
#include "TORV.h"

#include <cstring>
#include <thread>

namespace {

// Captures to file land beside the program, as the real library writes them.
CSimDevice& Device() {
    static CSteadyClock clock;
    // Function-local statics are built on the first export call, thread-safely by the language's
    // rules; the clock is built first and so is destroyed after the device that refers to it.
    // ProcessEnvironment is passed as a function, so the environment is read whenever the device
    // asks for it.
    static CSimDevice device(clock, &ProcessEnvironment, ProgramFolder());
    return device;
}

TORVBOOL Result(bool bOk) {
    // Maps the device's bool onto the library's 1 for success and 0 for failure.
    return bOk ? 1 : 0;
}

bool CopyText(const std::string& strText, char* szText, int nSize) {
    // Fails on a null buffer or no room even for the terminator.
    if (szText == nullptr || nSize < 1)
        return false;
    // Truncates to nSize - 1 characters and still reports success; e.g. "1.2.3" into 4 bytes gives
    // "1.2" and a terminator.
    const std::size_t n = std::min(strText.size(), static_cast<std::size_t>(nSize) - 1);
    std::memcpy(szText, strText.data(), n);
    szText[n] = '\0';
    return true;
}

bool GetInt(TorvFn fn, int* pnValue) {
    int nValue = 0;
    // *pnValue is written only on success, so the caller's variable is untouched when the call
    // fails.
    if (pnValue == nullptr || !Device().GetValue(fn, nValue))
        return false;
    *pnValue = nValue;
    return true;
}

} // namespace

// A true result from BeginCall makes the export return 0 at once, before its arguments are looked
// at. It has no braces, so it must stand as a whole statement.
#define TORV_BEGIN_CALL(name)                                                                      \
    if (Device().BeginCall(TorvFn::name))                                                          \
    return 0

extern "C" {

TORVBOOL TORVGetVersion(char* szText, int nSize) {
    TORV_BEGIN_CALL(TORVGetVersion);
    return Result(CopyText(CSimDevice::LibraryVersion(), szText, nSize));
}

// Reads the settings first, so its own injected failure is decided there.
TORVBOOL TORVInitialize(void) {
    return Result(Device().Initialize());
}

// Never fails, so that a host can always return to a known state.
TORVBOOL TORVUninitialize(void) {
    return Result(Device().Uninitialize());
}

TORVBOOL TORVOpen(void) {
    TORV_BEGIN_CALL(TORVOpen);
    return Result(Device().Open());
}

TORVBOOL TORVClose(void) {
    TORV_BEGIN_CALL(TORVClose);
    return Result(Device().Close());
}

TORVBOOL TORVStart(void) {
    TORV_BEGIN_CALL(TORVStart);
    return Result(Device().Start());
}

TORVBOOL TORVStop(void) {
    TORV_BEGIN_CALL(TORVStop);
    return Result(Device().Stop());
}

TORVBOOL TORVGetDriverVersion(char* szText, int nSize) {
    TORV_BEGIN_CALL(TORVGetDriverVersion);
    std::string strText;
    return Result(Device().DriverVersion(strText) && CopyText(strText, szText, nSize));
}

TORVBOOL TORVGetFirmwareVersion(char* szText, int nSize) {
    TORV_BEGIN_CALL(TORVGetFirmwareVersion);
    std::string strText;
    return Result(Device().FirmwareVersion(strText) && CopyText(strText, szText, nSize));
}

TORVBOOL TORVSetPatternGenerator(int nOn) {
    TORV_BEGIN_CALL(TORVSetPatternGenerator);
    return Result(Device().SetPatternGenerator(nOn));
}

TORVBOOL TORVGetRegisters(unsigned char* pData, int nCount, unsigned char nAddress) {
    TORV_BEGIN_CALL(TORVGetRegisters);
    return Result(Device().ReadRegisters(pData, nCount, nAddress));
}

TORVBOOL TORVSetRegisters(unsigned char* pData, int nCount, unsigned char nAddress) {
    TORV_BEGIN_CALL(TORVSetRegisters);
    return Result(Device().WriteRegisters(pData, nCount, nAddress));
}

TORVBOOL TORVGetCaptureBytes(int* pnBytes) {
    TORV_BEGIN_CALL(TORVGetCaptureBytes);
    int nBytes = 0;
    // The pointer is checked before the device call, and *pnBytes is written only when a line is
    // ready.
    if (pnBytes == nullptr || !Device().NextLineBytes(nBytes))
        return 0;
    *pnBytes = nBytes;
    return 1;
}

TORVBOOL TORVCapture(uint16_t* pSamples, int nBytes) {
    TORV_BEGIN_CALL(TORVCapture);
    return Result(Device().TakeLine(pSamples, nBytes));
}

TORVBOOL TORVGetTotalCaptureBytes(int* pnBytes) {
    TORV_BEGIN_CALL(TORVGetTotalCaptureBytes);
    int nBytes = 0;
    if (pnBytes == nullptr || !Device().ReadyBytes(nBytes))
        return 0;
    *pnBytes = nBytes;
    return 1;
}

TORVBOOL TORVCaptureBuffer(void* pBuffer, int nBytes) {
    TORV_BEGIN_CALL(TORVCaptureBuffer);
    return Result(Device().TakeBytes(pBuffer, nBytes));
}

// Returns int, not TORVBOOL, so the device's count is passed through; a refused call still gives
// 0.
int TORVCaptureToFile(int nLines, TORVProgressFunc pfnProgress) {
    TORV_BEGIN_CALL(TORVCaptureToFile);
    return Device().CaptureToFile(nLines, pfnProgress);
}

TORVBOOL TORVGetDeviceState(int* pnState) {
    TORV_BEGIN_CALL(TORVGetDeviceState);
    if (pnState == nullptr)
        return 0;
    *pnState = Device().State();
    return 1;
}

TORVBOOL TORVGetDebugInformation(char* szText, int nSize) {
    // The arguments are checked before BeginCall here, unlike the other exports, so a null buffer
    // fails without going through it.
    if (szText == nullptr || nSize < 1)
        return 0;
    if (Device().BeginCall(TorvFn::TORVGetDebugInformation)) {
        // A failed read takes as long as a read that found nothing.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return 0;
    }
    return Result(
        CopyText(Device().TakeDebugText(static_cast<std::size_t>(nSize) - 1), szText, nSize));
}

TORVBOOL TORVGetDebugStream(void* pBuffer, int nSize) {
    TORV_BEGIN_CALL(TORVGetDebugStream);
    // Four bytes are needed for the 32-bit kilobyte count written below.
    if (pBuffer == nullptr || nSize < 4)
        return 0;
    const uint32_t nKilobytes = Device().DeliveredKilobytes();
    // memcpy makes no alignment demand on the caller's buffer, and writes in the host's byte
    // order.
    std::memcpy(pBuffer, &nKilobytes, sizeof(nKilobytes));
    return 1;
}

TORVBOOL TORVSetPixelMode(int nMode) {
    TORV_BEGIN_CALL(TORVSetPixelMode);
    // Each mode setter passes its own function id and the single flag it controls, with the
    // caller's value.
    return Result(Device().SetModeFlag(TorvFn::TORVSetPixelMode, kPixels512, nMode));
}

TORVBOOL TORVSetInterfaceSpeed(int nMode) {
    TORV_BEGIN_CALL(TORVSetInterfaceSpeed);
    return Result(Device().SetModeFlag(TorvFn::TORVSetInterfaceSpeed, kHighSpeed, nMode));
}

TORVBOOL TORVSetInterfaceStyle(int nMode) {
    TORV_BEGIN_CALL(TORVSetInterfaceStyle);
    return Result(Device().SetModeFlag(TorvFn::TORVSetInterfaceStyle, kParallel, nMode));
}

TORVBOOL TORVSetMuxControl(int nMode) {
    TORV_BEGIN_CALL(TORVSetMuxControl);
    return Result(Device().SetModeFlag(TorvFn::TORVSetMuxControl, kMuxInverted, nMode));
}

TORVBOOL TORVSetGain(int nMode) {
    TORV_BEGIN_CALL(TORVSetGain);
    return Result(Device().SetModeFlag(TorvFn::TORVSetGain, kHighGain, nMode));
}

// Expands to an exported setter whose name must also be a TorvFn enumerator, since the same token
// is used for both.
#define TORV_VALUE_SETTER(name)                                                                    \
    TORVBOOL name(int nValue) {                                                                    \
        TORV_BEGIN_CALL(name);                                                                     \
        return Result(Device().SetValue(TorvFn::name, nValue));                                    \
    }
// Getters go through GetInt, so a null pointer or a failed read returns 0 and writes nothing.
#define TORV_VALUE_GETTER(name)                                                                    \
    TORVBOOL name(int* pnValue) {                                                                  \
        TORV_BEGIN_CALL(name);                                                                     \
        return Result(GetInt(TorvFn::name, pnValue));                                              \
    }

TORV_VALUE_SETTER(TORVSetPixelClockDivider)
TORV_VALUE_SETTER(TORVSetExposureTime)
TORV_VALUE_SETTER(TORVSetDigitalPotentiometer1)
TORV_VALUE_SETTER(TORVSetDigitalPotentiometer2)
TORV_VALUE_SETTER(TORVSetDtoAConverter)
TORV_VALUE_GETTER(TORVGetPixelClockDivider)
TORV_VALUE_GETTER(TORVGetExposureTime)
TORV_VALUE_GETTER(TORVGetDigitalPotentiometer1)
TORV_VALUE_GETTER(TORVGetDigitalPotentiometer2)
TORV_VALUE_GETTER(TORVGetDtoAConverter)
TORV_VALUE_GETTER(TORVGetAtoDChannel0)
TORV_VALUE_GETTER(TORVGetAtoDChannel1)
TORV_VALUE_GETTER(TORVGetAtoDChannel2)

} // extern "C"
