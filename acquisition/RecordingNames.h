// The recorder's file names, "<y>.<m>.<d>_<h>.<min>.<s>.dat" for the local time
// a file was begun, with "_2", "_3" ... before ".dat" for further files begun
// in the same second, read back to put a folder's recordings in the order they
// were written.
#pragma once

#include <array>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Year, month, day, hour, minute, second and the same-second number (1 for none).
using RecordingNameKey = std::array<int, 7>;

// The key of a recording file's name, or nothing for any other name.
std::optional<RecordingNameKey> ParseRecordingName(const std::string& strFileName);

// The recording files in a folder (other files left out), oldest first.
std::vector<std::filesystem::path> RecordingsInWrittenOrder(const std::filesystem::path& folder);

// The name of a file begun at local time t: "2014.3.7_9.5.0.dat" for the
// first of its second (nSameSecond 1), "2014.3.7_9.5.0_2.dat" for the second.
std::string RecordingFileName(const std::tm& t, int nSameSecond);
