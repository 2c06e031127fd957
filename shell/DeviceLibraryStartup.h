// Loading the device library at start-up: a library that is missing, or lacks a
// function, is named to the operator and the program does not start.
#pragma once

#include "TorvLoader.h"

#include <string>

class QWidget;

// Loads the library at strPath; on failure shows the loader's message, which
// names the path, in a message box and returns false.
bool LoadDeviceLibrary(CTorvLibrary& library, const std::string& strPath, QWidget* pParent);
