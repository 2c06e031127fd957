// The folder a recording goes to, made ready before the device is touched: a
// missing one is created with its parents, and one that cannot take a file is
// refused at once rather than after the whole recording time.
#pragma once

#include <filesystem>
#include <string>

// False with a one-line reason when the folder cannot be made or written.
bool PrepareRecordingFolder(const std::filesystem::path& folder, std::string& strError);
