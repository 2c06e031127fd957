// The device's state as the operator reads it, from the code that
// TORVGetDeviceState gives (the frame's m_nDeviceState).
#pragma once

#include <string>

// "Not initialised", "Closed", "Open", "Capturing", "Writing to file";
// "Unknown" before the first answer and for a code the library does not document.
std::string DeviceStateText(int nState);
