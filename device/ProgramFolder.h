// The folder of the running program, where the device library is looked for
// and every file the program writes lies.
#pragma once

#include <string>

// The folder of the running executable, ending in '/'.
std::string ProgramFolder();
