// The journal events the window and the command line both send: built here
// once, so that their journals say the same in the same order.
#pragma once

#include "DeviceSettings.h"
#include "JsonValue.h"
#include "TorvApi.h"

#include <string>
#include <vector>

// What "recording_started" adds after the versions: the settings as a
// settings file keeps them, and the names of those the device did not tell.
JsonValue JournalSettingsFields(const DeviceSettings& settings,
                                const std::vector<std::string>& unread);

// A "temperature" event's fields: the sensor's temperature to a tenth of a
// degree (null past the converter's range) and the reading it comes from;
// null when the device refuses the reading.
JsonValue JournalTemperatureFields(const TorvApi& torv);
