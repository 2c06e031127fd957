// The control panel's template as the operator meets it: every control's id,
// kind and text as designed (the double spaces of "A to D  Channel" included),
// and a face on which no two edits, buttons or radios cover each other and
// each lies inside its group box, when it has one.
#include "Dialog.h"

#include <QGroupBox>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using enum ControlKind;

// One row of the expected template, compared field by field with the DialogControl at the same
// index.
struct ExpectedControl {
    int nId; // -1: a control no code refers to
    ControlKind kind;
    std::string strText;
};

// Builds a live dialog from the template for the geometry checks. SetUp stops the test if Create
// fails. m_dialog is declared after m_parent, so it is destroyed first.
class PropertiesTemplate : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dialog.Create(&m_parent)); }

    QWidget m_parent;
    CDialog m_dialog{PropertiesDialogTemplate()};
};

// The template's order is its tab order, so each row is checked against the control at the same
// position.
TEST_F(PropertiesTemplate, ControlsHaveTheirIdsKindsAndTextsInTabOrder) {
    // 51 underscores: the text of the three separator labels.
    const std::string kSeparator(51, '_');
    const std::vector<ExpectedControl> expected = {
        {1015, Label, "  FPGA Registers :"},
        {-1, Label, "FPGA Reg."},
        {1029, Edit, ""},
        {-1, Label, "data:"},
        {1030, Edit, ""},
        {1007, PushButton, "Write"},
        {1009, PushButton, "Read"},
        {1013, PushButton, "Read All"},
        {1019, Label, "Static"},
        {-1, GroupBox, "I2C Control"},
        {1031, RadioButton, ""},
        {1032, RadioButton, ""},
        {1033, RadioButton, ""},
        {1034, RadioButton, ""},
        {1035, RadioButton, ""},
        {1036, RadioButton, ""},
        {1037, RadioButton, ""},
        {1038, RadioButton, ""},
        {1039, RadioButton, ""},
        {-1, Label, kSeparator},
        {-1, Label, "Brightness :"},
        {-1, Label, "1"},
        {-1, Label, "256"},
        {-1, Label, "128"},
        {-1, Label, "2"},
        {-1, Label, "4"},
        {-1, Label, "8"},
        {-1, Label, "16"},
        {-1, Label, "32"},
        {-1, Label, "64"},
        {-1, Label, "Image"},
        {1027, PushButton, "Load Full Status"},
        {-1, Label, "Pixel Clock Divider:"},
        {1040, Edit, ""},
        {-1, Label, "Integration Time:"},
        {-1, Label, "Digital Potentiometer 1:"},
        {-1, Label, "Digital Potentiometer 2:"},
        {-1, Label, "A to D  Channel 0:"},
        {1041, Edit, ""},
        {1042, Edit, ""},
        {1043, Edit, ""},
        {1044, Edit, ""},
        {1045, Edit, ""},
        {1046, Edit, ""},
        {1047, Edit, ""},
        {-1, Label, "A to D  Channel 1:"},
        {-1, Label, "A to D  Channel 2:"},
        {-1, Label, "D to A Converter:"},
        {1048, PushButton, "Get"},
        {1053, PushButton, "Set"},
        {1054, PushButton, "Get"},
        {1055, PushButton, "Set"},
        {1056, PushButton, "Get"},
        {1057, PushButton, "Set"},
        {1058, PushButton, "Get"},
        {1059, PushButton, "Set"},
        {1060, PushButton, "Get"},
        {1062, PushButton, "Get"},
        {1064, PushButton, "Get"},
        {1066, PushButton, "Get"},
        {1067, PushButton, "Set"},
        {-1, Label, kSeparator},
        {-1, GroupBox, "Mux Control"},
        {1080, RadioButton, "256 pixel"},
        {1081, RadioButton, "512 pixel"},
        {1084, RadioButton, "Normal Speed"},
        {1085, RadioButton, "High Speed"},
        {1087, RadioButton, "Sequential"},
        {1088, RadioButton, "Parallel"},
        {1090, RadioButton, "Normal"},
        {1091, RadioButton, "Inverted"},
        {-1, GroupBox, "Pixel Mode"},
        {-1, GroupBox, "Interface Speed and Style"},
        {1082, RadioButton, "Low"},
        {1083, RadioButton, "High"},
        {-1, GroupBox, "Gain"},
        {-1, GroupBox, "Receive to File"},
        {1051, Edit, ""},
        {1052, PushButton, "Start Writing"},
        {-1, Label, "Number of Image Lines:"},
        {-1, Label, "Progress:"},
        {1061, Edit, ""},
        {-1, Label, kSeparator},
        {1050, Edit, ""},
        {-1, Label, "Rendering Time (ms):"},
        {1049, Edit, ""},
        {-1, Label, "Temperature (C):"},
        {1063, PushButton, "Auto"},
        {1150, Label, "Auto Update Off"},
        {1151, RadioButton, "Auto Size"},
        {1152, RadioButton, "256 pixel"},
        {1153, RadioButton, "512 pixel"},
    };
    const auto& controls = PropertiesDialogTemplate().controls;
    // Asserted before the loop, so a template with a different count stops the test here instead
    // of indexing past either vector.
    ASSERT_EQ(controls.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Names the index and expected text, so each mismatch points at its control.
        SCOPED_TRACE(testing::Message() << "control " << i << " \"" << expected[i].strText << '"');
        EXPECT_EQ(controls[i].nId, expected[i].nId);
        EXPECT_EQ(controls[i].kind, expected[i].kind);
        EXPECT_EQ(controls[i].szText, expected[i].strText);
    }
    // The template itself carries id 2000, not just its controls.
    EXPECT_EQ(PropertiesDialogTemplate().nId, 2000);
}

// Only edits, push buttons and radio buttons are placed and checked; labels and group boxes may
// overlap anything. Each of these must lie wholly inside its own box and must not touch any other
// box.
TEST_F(PropertiesTemplate, NoControlCoversAnotherAndEachLiesInItsGroupBox) {
    // Which group box frames which controls; the others lie outside every box.
    const std::map<QString, std::vector<int>> framed = {
        {"I2C Control", {1029, 1030, 1007, 1009, 1013}},
        {"Pixel Mode", {1080, 1081}},
        {"Interface Speed and Style", {1084, 1085, 1087, 1088}},
        {"Mux Control", {1090, 1091}},
        {"Gain", {1082, 1083}},
        {"Receive to File", {1051, 1052, 1061}},
    };
    // Inverts the table, from control id to box title. An id in no list gets no title, so that
    // control is expected to meet no box at all.
    std::map<int, QString> boxOf;
    for (const auto& [strBox, ids] : framed)
        for (const int nId : ids)
            boxOf[nId] = strBox;
    // Keyed by the titles of the live group boxes. Two boxes with one title would collapse into
    // one entry and fail the count below. So passing means six distinct titled boxes, the same six
    // the table names.
    std::map<QString, QRect> boxes;
    for (const QGroupBox* pBox : m_dialog.findChildren<QGroupBox*>())
        boxes[pBox->title()] = pBox->geometry();
    ASSERT_EQ(boxes.size(), framed.size());

    // Each control is compared with every control placed before it, so each pair is checked once,
    // whichever comes first in the template.
    std::vector<std::pair<int, QRect>> placed;
    for (const DialogControl& control : PropertiesDialogTemplate().controls) {
        if (control.kind != Edit && control.kind != PushButton && control.kind != RadioButton)
            continue;
        // Every edit, button and radio in the template has a real id, so the lookup by id always
        // has one to use.
        const QRect rect = m_dialog.GetDlgItem(control.nId)->geometry();
        for (const auto& [nOther, otherRect] : placed)
            EXPECT_FALSE(rect.intersects(otherRect)) << control.nId << " covers " << nOther;
        placed.emplace_back(control.nId, rect);
        for (const auto& [strBox, boxRect] : boxes) {
            SCOPED_TRACE(testing::Message()
                         << control.nId << " and \"" << strBox.toStdString() << '"');
            // A framed control must lie wholly inside its box. For every other box, even a partial
            // overlap fails.
            if (boxOf[control.nId] == strBox)
                EXPECT_TRUE(boxRect.contains(rect));
            else
                EXPECT_FALSE(boxRect.intersects(rect));
        }
    }
    // The template holds 14 edits, 19 push buttons and 22 radio buttons, so 55 were placed.
    EXPECT_EQ(placed.size(), 55u);
}

} // namespace
