// The 38 functions of the device library, by name only. One list serves the
// header's prototypes, the run-time loader, the scripted fake and the stand-in
// libraries, so a function can be neither forgotten nor misspelt in one of them.
#pragma once

// An X-macro: a user defines X(name) to produce one piece of code per function, expands this list,
// then undefines X; each line but the last ends in a backslash so the whole list is one
// definition. TorvApi.h turns each entry into a pointer member typed decltype(&::name), so the
// prototype in TORV.h fixes its signature, and TorvLoader.cpp turns each into a dlsym lookup by
// the stringised name. The list's order is the order of TorvApi's members and of the loader's
// lookups, so the missing function it reports is the earliest one here.
#define TORV_FOR_EACH_FUNCTION(X)                                                                  \
    X(TORVGetVersion)                                                                              \
    X(TORVInitialize)                                                                              \
    X(TORVUninitialize)                                                                            \
    X(TORVOpen)                                                                                    \
    X(TORVClose)                                                                                   \
    X(TORVStart)                                                                                   \
    X(TORVStop)                                                                                    \
    X(TORVGetDriverVersion)                                                                        \
    X(TORVGetFirmwareVersion)                                                                      \
    X(TORVSetPatternGenerator)                                                                     \
    X(TORVGetRegisters)                                                                            \
    X(TORVSetRegisters)                                                                            \
    X(TORVGetCaptureBytes)                                                                         \
    X(TORVCapture)                                                                                 \
    X(TORVGetTotalCaptureBytes)                                                                    \
    X(TORVCaptureBuffer)                                                                           \
    X(TORVCaptureToFile)                                                                           \
    X(TORVGetDeviceState)                                                                          \
    X(TORVGetDebugInformation)                                                                     \
    X(TORVGetDebugStream)                                                                          \
    X(TORVSetPixelMode)                                                                            \
    X(TORVSetInterfaceSpeed)                                                                       \
    X(TORVSetInterfaceStyle)                                                                       \
    X(TORVSetMuxControl)                                                                           \
    X(TORVSetGain)                                                                                 \
    X(TORVSetPixelClockDivider)                                                                    \
    X(TORVSetExposureTime)                                                                         \
    X(TORVSetDigitalPotentiometer1)                                                                \
    X(TORVSetDigitalPotentiometer2)                                                                \
    X(TORVSetDtoAConverter)                                                                        \
    X(TORVGetPixelClockDivider)                                                                    \
    X(TORVGetExposureTime)                                                                         \
    X(TORVGetDigitalPotentiometer1)                                                                \
    X(TORVGetDigitalPotentiometer2)                                                                \
    X(TORVGetDtoAConverter)                                                                        \
    X(TORVGetAtoDChannel0)                                                                         \
    X(TORVGetAtoDChannel1)                                                                         \
    X(TORVGetAtoDChannel2)
