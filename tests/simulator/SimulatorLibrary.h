// The simulator as the program meets it: libTORV.so loaded from the folder of
// the running executable, driven only through the 38 C functions.
#pragma once

#include "TestPattern.h"
#include "TorvApi.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using SimSetting = std::pair<std::string, std::string>;

// The loaded library's functions; the process ends if it cannot be loaded.
const TorvApi& Torv();

// Uninitialises, replaces every TORVSIM_ variable with the given settings and
// initialises again, then discards the debug text so far.
void RestartDriver(const std::vector<SimSetting>& settings = {});
// RestartDriver, then opens the device.
void OpenDevice(const std::vector<SimSetting>& settings = {});

// All debug text delivered until a read comes back empty.
std::string TakeDebugText();

// Registers as the program reads them.
uint32_t ReadRegisterValue(int nAddress, int nBytes);

// The complete lines of an all-ready stream: the samples between consecutive
// markers. The stream must begin with a marker.
std::vector<std::vector<uint16_t>> CompleteLines(const std::vector<uint8_t>& stream);
