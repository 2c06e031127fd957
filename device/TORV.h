// The device library's C interface, as this program calls it and as a library
// dropped beside the program (libTORV.so) must export it.
//
// Results are one-byte booleans, non-zero for success, except TORVCaptureToFile,
// which returns 1 for success. Texts are 8-bit, NUL-terminated, in the caller's
// buffer of the stated size. Lengths are in bytes; samples are 16-bit.
#pragma once

#include <cstdint>

extern "C" {

typedef unsigned char TORVBOOL;
typedef void (*TORVProgressFunc)(int nPercent);

TORVBOOL TORVGetVersion(char* szText, int nSize);
TORVBOOL TORVInitialize(void);
TORVBOOL TORVUninitialize(void);
TORVBOOL TORVOpen(void);
TORVBOOL TORVClose(void);
TORVBOOL TORVStart(void);
TORVBOOL TORVStop(void);
TORVBOOL TORVGetDriverVersion(char* szText, int nSize);
TORVBOOL TORVGetFirmwareVersion(char* szText, int nSize);
TORVBOOL TORVSetPatternGenerator(int nOn);

// nCount consecutive registers from nAddress; 16-bit values are low byte first.
TORVBOOL TORVGetRegisters(unsigned char* pData, int nCount, unsigned char nAddress);
TORVBOOL TORVSetRegisters(unsigned char* pData, int nCount, unsigned char nAddress);

// Image by image: the byte length of the next complete line, then that line.
TORVBOOL TORVGetCaptureBytes(int* pnBytes);
TORVBOOL TORVCapture(uint16_t* pSamples, int nBytes);

// All ready data: the bytes of the raw stream ready now, then exactly nBytes of them.
TORVBOOL TORVGetTotalCaptureBytes(int* pnBytes);
TORVBOOL TORVCaptureBuffer(void* pBuffer, int nBytes);

// Writes nLines lines to a file of the library's own naming; calls pfnProgress
// with the percentage done. Returns 1 on success.
int TORVCaptureToFile(int nLines, TORVProgressFunc pfnProgress);

TORVBOOL TORVGetDeviceState(int* pnState);
TORVBOOL TORVGetDebugInformation(char* szText, int nSize);
TORVBOOL TORVGetDebugStream(void* pBuffer, int nSize);

TORVBOOL TORVSetPixelMode(int nMode);
TORVBOOL TORVSetInterfaceSpeed(int nMode);
TORVBOOL TORVSetInterfaceStyle(int nMode);
TORVBOOL TORVSetMuxControl(int nMode);
TORVBOOL TORVSetGain(int nMode);

TORVBOOL TORVSetPixelClockDivider(int nValue);
TORVBOOL TORVSetExposureTime(int nValue);
TORVBOOL TORVSetDigitalPotentiometer1(int nValue);
TORVBOOL TORVSetDigitalPotentiometer2(int nValue);
TORVBOOL TORVSetDtoAConverter(int nValue);

TORVBOOL TORVGetPixelClockDivider(int* pnValue);
TORVBOOL TORVGetExposureTime(int* pnValue);
TORVBOOL TORVGetDigitalPotentiometer1(int* pnValue);
TORVBOOL TORVGetDigitalPotentiometer2(int* pnValue);
TORVBOOL TORVGetDtoAConverter(int* pnValue);
TORVBOOL TORVGetAtoDChannel0(int* pnValue);
TORVBOOL TORVGetAtoDChannel1(int* pnValue);
TORVBOOL TORVGetAtoDChannel2(int* pnValue);

} // extern "C"
