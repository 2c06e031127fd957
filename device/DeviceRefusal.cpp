/*
 * Names why a library call was refused: disconnected when the driver reports the closed state,
 * else the refused function.
 */
#include "DeviceRefusal.h"

bool DeviceNoLongerOpen(const TorvApi& torv) {
    int nState = -1;
    return torv.TORVGetDeviceState(&nState) && nState == DEVICE_STATE_CLOSED;
}

std::string RefusalReason(const TorvApi& torv, const char* szFunction) {
    if (DeviceNoLongerOpen(torv))
        return kDeviceDisconnected;
    return std::string("the device library refused ") + szFunction;
}
