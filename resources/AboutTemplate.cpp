// Template 100: the About box.
#include "DialogTemplate.h"

namespace {

using enum ControlKind;

// In template order: an icon and a label, neither with an id, then the OK push button with id 1,
// marked as the default.
const DialogControl kControls[] = {
    {IDC_STATIC, Icon, "", 11, 17, 22, 22, CS_NONE, "Vazi_ZADOZAV"},
    {IDC_STATIC, Label, "Vazi_ZADOZAV Version 1.1", 40, 10, 119, 8},
    {1, PushButton, "OK", 178, 7, 50, 16, CS_DEFAULT},
};

} // namespace

const DialogTemplate& AboutDialogTemplate() {
    static const DialogTemplate about{100, 235, 55, "MS Shell Dlg", 8, kControls};
    return about;
}
