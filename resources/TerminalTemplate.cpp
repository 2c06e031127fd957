// Template 2001: the status and terminal dialog. The value labels carry
// placeholder texts that the first refresh replaces; the controls of features
// the device does not offer (files, search, cooling) are there but hidden.
#include "DialogTemplate.h"
#include "TerminalIds.h"

namespace {

using enum ControlKind;

// Rows of labels sit 9 units apart (5, 14, 23, …, 68, then 86 to 113), with captions at x 3 and
// values at x 65 or 66. The buttons share the row at y 2, 14 high, and the text box starts at y
// 18, 2 units below them. It runs from x 147 to 617, and the search edit (408 + 147 = 555) ends 2
// units before the Search button. On the image row, the size value (x 71) and the right-aligned
// count (x 93 to 143) share y 59. Static captions share IDC_STATIC and so have no id of their own.
const DialogControl kControls[] = {
    {IDC_SAVE, PushButton, "Save", 338, 2, 55, 14, CS_HIDDEN},
    {IDC_OPEN, PushButton, "Open", 278, 2, 55, 14, CS_HIDDEN},
    {IDC_UPDATE, PushButton, "Update", 208, 2, 55, 14, CS_HIDDEN},
    {IDC_CLEAR, PushButton, "Clear", 148, 2, 55, 14},
    {IDC_SEARCH_TEXT, Edit, "", 408, 2, 147, 14, CS_HIDDEN, "Search Text"},
    {IDC_TEXT_BOX, Edit, "", 147, 18, 470, 104, CS_MULTILINE, "Debug Text"},
    {IDC_SEARCH, PushButton, "Search", 557, 2, 55, 14, CS_HIDDEN},
    {IDC_STATIC, Label, "Device State:", 3, 50, 44, 8, CS_HIDDEN},
    {IDC_STATIC, Label, "FX3 Driver Version:", 3, 14, 62, 8},
    {IDC_STATIC, Label, "FPGA Firmvare:", 3, 23, 51, 8},
    {IDC_STATIC, Label, "Information:", 3, 32, 41, 8},
    {IDC_DEVICE_STATE, Label, "IDC_DEVICE_STATE", 66, 50, 66, 8, CS_HIDDEN, "Device State"},
    {IDC_DEVICE_VERSION, Label, "IDC_DEVICE_VERSION", 66, 14, 74, 8, CS_NONE, "FX3 Driver Version"},
    {IDC_FIRMWARE, Label, "IDC_FIRMWARE", 66, 23, 54, 8, CS_NONE, "FPGA Firmvare"},
    {IDC_DEVICE_INFO, Label, "IDC_DEVICE_INFO", 66, 32, 62, 8, CS_NONE, "Information"},
    {IDC_STATIC, Label, "DLL Version:", 3, 5, 40, 8},
    {IDC_MAIN_VERSION, Label, "IDC_MAIN_VERSION", 66, 5, 68, 8, CS_NONE, "DLL Version"},
    {IDC_STATIC, Label, "Image Size/Count:", 3, 59, 60, 8},
    {IDC_LINE_SIZE, Label, "0000", 71, 59, 17, 8, CS_NONE, "Image Size"},
    {IDC_STATIC, Label, "Cur.Temperature:", 3, 86, 59, 8, CS_HIDDEN},
    {IDC_CUR_TEMPR, Label, "IDC_CUR_TEMPR", 65, 86, 57, 8, CS_HIDDEN, "Cur.Temperature"},
    {IDC_STATIC, Label, "Cooling Status:", 3, 95, 50, 8, CS_HIDDEN},
    {IDC_COOL_STATUS, Label, "IDC_COOL_STATUS", 65, 95, 65, 8, CS_HIDDEN, "Cooling Status"},
    {IDC_STATIC, Label, "Termistor Status:", 3, 104, 56, 8, CS_HIDDEN},
    {IDC_TERM_STATUS, Label, "IDC_TERM_STATUS", 65, 104, 64, 8, CS_HIDDEN, "Termistor Status"},
    {IDC_STATIC, Label, "Last Error:", 3, 113, 35, 8, CS_HIDDEN},
    {IDC_LAST_ERROR, Label, "IDC_LAST_ERROR", 65, 113, 60, 8, CS_HIDDEN, "Last Error"},
    {IDC_STATIC, Label, "Num. USB Data(KB):", 3, 68, 66, 8},
    {IDC_USB_DATA_KB, Label, "0", 93, 68, 50, 8, CS_RIGHT_ALIGNED, "Num. USB Data(KB)"},
    {IDC_WRITE_POS, Label, "0000000", 3, 41, 34, 8, CS_HIDDEN, "Write Position"},
    {IDC_READ_POS, Label, "0000000", 42, 41, 34, 8, CS_HIDDEN, "Read Position"},
    {IDC_LINE_COUNT, Label, "0", 93, 59, 50, 8, CS_RIGHT_ALIGNED, "Image Count"},
    {IDC_LINE_INDEX, Label, "00000", 121, 41, 24, 8, CS_HIDDEN, "Line Index"},
};

} // namespace

// The template is built on the first call and kept for the rest of the program, so callers may
// hold the returned reference.
const DialogTemplate& TerminalDialogTemplate() {
    // 2001 is the template id the terminal ids refer to, and 710 by 175 is wide enough for the
    // text box's right edge at 617. The face is given by name with size 8.
    static const DialogTemplate terminal{2001, 710, 175, "MS Shell Dlg", 8, kControls};
    return terminal;
}
