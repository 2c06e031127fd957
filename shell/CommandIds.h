// The operator's commands, by the ids that identify them everywhere.
#pragma once

// These values are the keys of the frame's command map and of the stored shortcuts, where they are
// written as decimal text. Renumbering a command loses the shortcuts already saved under its old
// id.
enum CommandId : int {
    ID_DRIVER_INIT = 203,
    ID_DRIVER_UNINIT = 204,
    ID_USB_OPEN = 206,
    ID_USB_CLOSE = 207,
    ID_WRITE_FILES = 209,
    ID_READ_FILE = 210,
    ID_START_CAPTURE = 211,
    ID_STOP_CAPTURE = 212,
    ID_PATTERN_GENERATOR = 213,
    ID_OSCILLOSCOPE = 214,
    ID_AUTO_UPDATE = 215,
    ID_IMAGE_BY_IMAGE = 221,
    ID_ALL_READY_DATA = 222,
    ID_RIBBON_ABOUT = 359,
    ID_RECORD_FOLDER = 360,
    ID_PIXEL_STATS = 362,
    ID_CHARACTERISE = 364,
    ID_OPEN_RECORDING = 373,
    ID_CLOSE_RECORDING = 374,
};
