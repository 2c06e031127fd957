// Dialog units to pixels, and the templates' own consistency.
#include "DialogUnits.h"
#include "DialogTemplate.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(DialogUnits, BaseUnitsFollowTheRoundedLetterAverageAndTheHeight) {
    // 52 letters 312 px wide: 6 px a letter; 286 px: 5.5, rounded up to 6; the
    // horizontal unit is a twelfth wider than that.
    EXPECT_DOUBLE_EQ(BaseUnitsFromFont(312, 13).fBaseX, 6.5);
    EXPECT_DOUBLE_EQ(BaseUnitsFromFont(286, 13).fBaseX, 6.5);
    EXPECT_DOUBLE_EQ(BaseUnitsFromFont(285, 13).fBaseX, 5 * 13.0 / 12);
    EXPECT_DOUBLE_EQ(BaseUnitsFromFont(312, 13).fBaseY, 13);
}

TEST(DialogUnits, EdgesAreConvertedSoThatTouchingControlsTouch) {
    const DialogBaseUnits units{6.5, 12};
    const PixelRect rect = DialogRectToPixels(units, 85, 227, 64, 13);
    EXPECT_EQ(rect.x, 138);  // 138.125
    EXPECT_EQ(rect.y, 341);  // 340.5 rounds up
    EXPECT_EQ(rect.cx, 104); // right edge 242.125
    EXPECT_EQ(rect.cy, 19);  // bottom 360
    // Side by side in dialog units, edge to edge in pixels, whatever the rounding.
    for (int x = 0; x < 40; ++x) {
        const PixelRect left = DialogRectToPixels(units, x, 0, 5, 1);
        const PixelRect right = DialogRectToPixels(units, x + 5, 0, 5, 1);
        EXPECT_EQ(left.x + left.cx, right.x) << x;
    }
}

TEST(PropertiesTemplate, SizeFontAndEveryIdOnce) {
    const DialogTemplate& t = PropertiesDialogTemplate();
    EXPECT_EQ(t.nId, 2000);
    EXPECT_EQ(t.cx, 270);
    EXPECT_EQ(t.cy, 594);
    EXPECT_STREQ(t.szFontFace, "MS Shell Dlg");
    EXPECT_EQ(t.nPointSize, 8);
    std::set<int> ids;
    int nRadios = 0;
    for (const DialogControl& c : t.controls) {
        if (c.nId != IDC_STATIC) {
            EXPECT_TRUE(ids.insert(c.nId).second) << c.nId;
        }
        EXPECT_LE(c.y + c.cy, 390) << c.szText << ": the visible controls lie in the upper part";
        EXPECT_LE(c.x + c.cx, t.cx) << c.szText;
        nRadios += c.kind == ControlKind::RadioButton;
    }
    EXPECT_EQ(ids.size(), 58u);
    EXPECT_EQ(nRadios, 22);
}

} // namespace
