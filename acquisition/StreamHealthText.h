// The stream health figures and warnings as the operator reads them: the status
// bar's sections and the message pane's texts. Decimal units (1 MB = 10^6
// bytes); the same in every locale.
#pragma once

#include "NumberText.h" // GroupedNumber
#include "StreamHealth.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

// "512 B", "16.8 MB", "1.23 GB": three figures from kB on.
std::string ByteCountText(uint64_t nBytes);
// "45 s", "2 min 05 s", "3 h 07 min": whole units gone by, never rounded up.
std::string DurationText(double dSeconds);

std::string RateSectionText(const StreamRate& rate);
std::string OddLinesSectionText(uint64_t nOddLines, int nLastOddLength);
// "Written 1.23 GB in 74 files", and the lines left out when the disk could
// not keep up: ", 1,234 lines not recorded".
std::string RecordedSectionText(uint64_t nBytes, int nFiles, uint64_t nLinesNotRecorded = 0);
std::string FreeSpaceSectionText(const std::optional<uint64_t>& nFree, double dBytesPerSecond);
// In the free space's place while recording waits for a file: "Recording waits: " + why.
std::string RecordingWaitsSectionText(const std::string& strReason);

// The warnings raised this second, joined, after the local time; empty when
// none is raised. Short, for the message pane beside the sections.
std::string WarningMessage(const HealthWarnings& raised, const std::tm& now,
                           const HealthSecond& second, int nLastOddLength);
