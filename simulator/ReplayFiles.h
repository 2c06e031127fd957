// The recording files that the replay setting names.
#pragma once

#include <string>
#include <vector>

// The files of a ':'-separated list, in its order; an entry that is a folder
// stands for the recordings in it, in the order they were written. Empty, with
// strProblem saying why, when an entry is missing, not a regular file or cannot
// be read, or a folder holds no recordings.
std::vector<std::string> ResolveReplayFiles(const std::string& strValue, std::string& strProblem);
