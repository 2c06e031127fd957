// The journal beside a recording: one JSON object a line, one event an object,
// written as the events happen. Each object holds "time" (UTC, ISO 8601 with
// milliseconds, "2026-12-14T17:30:37.123Z"), "line" (the whole lines the
// recording's files held when the event was written, once what was recorded
// before it had reached them, as the program's framing counts them when the
// files are read back) and "event" (the kind below), then the event's own
// fields.
#pragma once

#include "JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The event kinds, as the journal names them.
namespace JournalKind {
// The first file was opened (stamped when "Write Files" was switched on):
// first_file, program_version, library_version, driver_version and
// firmware_version where the library tells them, settings (as a settings
// file's keys) and settings_unread.
inline constexpr char kRecordingStarted[] = "recording_started";
// The totals: why ("operator", "disk failure", "device disconnected",
// "program closed", "time up", "interrupted"), lines, bytes, files,
// lines_not_recorded.
inline constexpr char kRecordingStopped[] = "recording_stopped";
// A register written by the operator: address, value ("0x40"), done.
inline constexpr char kRegisterWrite[] = "register_write";
// A setting changed by the operator: name and value as a settings file
// names them (and pattern_generator "on" or "off"), done where the device
// was asked.
inline constexpr char kSettingChanged[] = "setting_changed";
// A settings file applied: file, settings, not_taken.
inline constexpr char kSettingsLoaded[] = "settings_loaded";
inline constexpr char kDeviceOpened[] = "device_opened";
// driver_uninitialised when "Uninit." closed it.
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

// The seconds since 1970 of an event's time as the journal writes it,
// "2026-12-14T17:30:37.123Z" (UTC, the fraction optional); nothing for any
// other text. The same whatever the locale.
std::optional<double> JournalTimeSeconds(std::string_view strTime);

// One line for a person: "line 1234  2026-12-14T17:30:37.123Z  setting_changed
// name=gain value=high done=true"; texts (kinds and names too) quoted as in
// JSON where they hold blanks or control characters.
std::string JournalEventText(const JournalEvent& event);
