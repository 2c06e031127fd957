// The status and terminal dialog's controls (template 2001) and its buttons'
// images, by id.
#pragma once

// The template in TerminalTemplate.cpp refers to these ids. Ids 1008 to 1010 and 1024 belong to no
// control here.
enum TerminalControlId : int {
    IDC_DEVICE_STATE = 1000,
    IDC_SAVE = 1001,
    IDC_OPEN = 1002,
    IDC_UPDATE = 1003,
    IDC_CLEAR = 1004,
    IDC_SEARCH_TEXT = 1005,
    IDC_TEXT_BOX = 1006,
    IDC_SEARCH = 1007,
    IDC_DEVICE_VERSION = 1011,
    IDC_FIRMWARE = 1012,
    IDC_DEVICE_INFO = 1013,
    IDC_MAIN_VERSION = 1014,
    IDC_LINE_SIZE = 1015,
    IDC_CUR_TEMPR = 1016,
    IDC_COOL_STATUS = 1017,
    IDC_TERM_STATUS = 1018,
    IDC_LAST_ERROR = 1019,
    IDC_USB_DATA_KB = 1020,
    IDC_WRITE_POS = 1021,
    IDC_READ_POS = 1022,
    IDC_LINE_COUNT = 1023,
    IDC_LINE_INDEX = 1025,
};

// These are the keys TerminalButtonImage accepts; any other value, 3002 among them, yields a null
// pixmap.
enum TerminalBitmapId : int {
    IDB_OPEN = 3000,
    IDB_SAVE = 3001,
    IDB_CLEAR = 3003,
    IDB_UPDATE = 3004,
    IDB_SEARCH = 3005,
};
