// Why the library refused a call on a device that was open: a device the
// driver no longer holds open (state 1, as after a pulled cable) is said as
// gone, whichever call happened to meet its absence first.
#pragma once

#include "TorvApi.h"

#include <string>

inline constexpr int DEVICE_STATE_CLOSED = 1; // driver ready, no device open
inline constexpr char kDeviceDisconnected[] = "the device was disconnected";

// The driver answers that no device is open: one that was has been lost.
bool DeviceNoLongerOpen(const TorvApi& torv);

// "the device was disconnected" when the device is no longer open, else
// "the device library refused <szFunction>".
std::string RefusalReason(const TorvApi& torv, const char* szFunction);
