// Texts of the display in its one font family, laid out in their boxes.
#pragma once

#include "TextBox.h"

#include <QFont>
#include <QPainter>
#include <vector>

// "Arial" at the given pixel size, or the generic sans-serif family without it.
QFont DisplayFont(int nPixelSize);

// Draws each text in its box with the given alignment, no wrapping; text that
// does not fit is cut at the box.
void DrawDisplayTexts(QPainter& painter, const std::vector<DisplayText>& texts, int nAlignment);
void DrawDisplayText(QPainter& painter, const DisplayText& text, int nAlignment);
