// A text with the rectangle it is laid out in, in pixels. The drawing layer
// decides the font and the alignment; the geometry is fixed here.
#pragma once

struct TextBox {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

struct DisplayText {
    char szText[16] = {};
    TextBox box;
};
