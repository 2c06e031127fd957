// The journal beside a recording: one JSON object a line, one event an object,
// written as the events happen. Each object holds "time" (UTC, ISO 8601 with
// milliseconds, "2026-12-14T17:30:37.123Z"), "line" (the whole lines in the
// recording's files when it happened, as the program's framing counts them
// when the files are read back) and "event" (the kind below), then the
// event's own fields.
#pragma once

#include "JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

// The event kinds, as the journal names them.
namespace JournalKind {
// The first file was opened: the versions, the settings, the first file.
inline constexpr char kRecordingStarted[] = "recording_started";
// The totals: lines, bytes, files, lines not recorded, and why it ended.
inline constexpr char kRecordingStopped[] = "recording_stopped";
// A register written by the operator: address, value, done.
inline constexpr char kRegisterWrite[] = "register_write";
// A setting changed by the operator (the settings file's names): name, value, done.
inline constexpr char kSettingChanged[] = "setting_changed";
// A settings file applied: file, and what the device did not take.
inline constexpr char kSettingsLoaded[] = "settings_loaded";
inline constexpr char kDeviceOpened[] = "device_opened";
inline constexpr char kDeviceClosed[] = "device_closed";
inline constexpr char kCaptureStarted[] = "capture_started";
inline constexpr char kCaptureStopped[] = "capture_stopped";
// The device's debug text, a line at a time: text.
inline constexpr char kDebugText[] = "debug_text";
// A stream health warning as the message pane said it: message.
inline constexpr char kStreamWarning[] = "stream_warning";
// The sensor's temperature every 10 s: celsius (null outside the formula), adc.
inline constexpr char kTemperature[] = "temperature";
// The recorder's problems with the disk (files, a queue the disk cannot
// empty in time) and the device's (gone while open): message.
inline constexpr char kDiskFailure[] = "disk_failure";
inline constexpr char kDeviceFailure[] = "device_failure";
} // namespace JournalKind

struct JournalEvent {
    std::string strTime;
    uint64_t nLine = 0;
    std::string strKind;
    JsonValue fields = JsonValue::Object(); // the rest, in the order written
    std::size_t nFileLine = 0;              // where in the journal file, from 1
};

// The journal of the recording that begins with firstFile: ".dat" becomes
// ".journal" (any other name gets ".journal" added).
std::filesystem::path JournalPathFor(const std::filesystem::path& firstFile);

// One line for a person: "line 1234  2026-12-14T17:30:37.123Z  setting_changed
// name=gain value=high done=true"; texts quoted where they hold blanks.
std::string JournalEventText(const JournalEvent& event);
