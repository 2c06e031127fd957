/*
 * Turns a device state code into the words the operator reads: codes 0 to 4 each have a name, and
 * any other code, negative included, gives "Unknown".
 */
#include "DeviceStateText.h"

std::string DeviceStateText(int nState) {
    switch (nState) {
    case 0:
        return "Not initialised";
    case 1:
        return "Closed";
    case 2:
        return "Open";
    case 3:
        return "Capturing";
    case 4:
        return "Writing to file";
    default:
        return "Unknown";
    }
}
