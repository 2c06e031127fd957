// What a characterisation report tells beside the run: the device's versions
// and temperature, the date and the program's version, gathered the same way
// by the window and the command line.
#pragma once

#include "CharacteriseReport.h"
#include "TorvApi.h"

#include <chrono>
#include <cstddef>
#include <ctime>
#include <string>

// The run's settings and results with what the device tells now (a version
// or the temperature it refuses is left empty) and the local time of now.
CharacteriseReportInput GatherReportInput(
    const CCharacteriseRun& run, const TorvApi& torv,
    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

// A text the device library wrote into pBuffer: up to its first NUL, never
// past nSize bytes, as UTF-8 with every byte that is no UTF-8 told as \xNN.
std::string DeviceText(const char* pBuffer, std::size_t nSize);

// local as ISO 8601 to the second with its offset from UTC (tm_gmtoff), e.g.
// "2026-12-15T02:34:12+01:00": the local time, and which zone it is in.
std::string IsoLocalTime(const std::tm& local);
