// Dialog templates as data: every control with its id, kind, text and rectangle
// in dialog units, in template order (which is also the tab order). The dialog
// layer (Dialog.h) builds them into widgets.
#pragma once

#include <span>

enum class ControlKind { Label, Edit, PushButton, RadioButton, GroupBox, Icon };

enum ControlStyle : unsigned {
    CS_NONE = 0,
    CS_DIGITS_ONLY = 1 << 0,   // edit: typed characters other than digits are refused
    CS_READ_ONLY = 1 << 1,     // edit: shows a value, takes no typing
    CS_GROUP = 1 << 2,         // radio: the first of its group
    CS_MULTILINE = 1 << 3,     // label: keeps its line breaks; edit: several lines, wrapped
                               // at its width, with a vertical scroll bar
    CS_HIDDEN = 1 << 4,        // not visible at creation
    CS_RIGHT_ALIGNED = 1 << 5, // label: its text against its right edge
    CS_DEFAULT = 1 << 6,       // push button: the one Enter presses
};

inline constexpr int IDC_STATIC = -1; // a control no code refers to

struct DialogControl {
    int nId;
    ControlKind kind;
    const char* szText; // UTF-8
    int x, y, cx, cy;   // dialog units
    unsigned nStyle = CS_NONE;
    // What a screen reader says, where the control's own text repeats in the
    // dialog or is empty; null: the text itself.
    const char* szAccessibleName = nullptr;
};

struct DialogTemplate {
    int nId;
    int cx, cy; // dialog units
    const char* szFontFace;
    int nPointSize;
    std::span<const DialogControl> controls;
};

// Template 2000: the control panel of the "Properties" pane.
const DialogTemplate& PropertiesDialogTemplate();
// Template 2001: the status and terminal dialog of the "Information" pane.
const DialogTemplate& TerminalDialogTemplate();
// Template 100: the About box.
const DialogTemplate& AboutDialogTemplate();
