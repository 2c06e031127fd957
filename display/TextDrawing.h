// Texts of the display in its one font family, laid out in their boxes.
#pragma once

#include "TextBox.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <map>
#include <string>
#include <utility>
#include <vector>

// "Arial" at the given pixel size, or the generic sans-serif family without it.
QFont DisplayFont(int nPixelSize);

// Draws each text in its box with the given alignment, no wrapping; text that
// does not fit is cut at the box.
void DrawDisplayTexts(QPainter& painter, const std::vector<DisplayText>& texts, int nAlignment);
void DrawDisplayText(QPainter& painter, const DisplayText& text, int nAlignment);

// The same few texts drawn again and again in new places: each is laid out
// once per font size and kept, so drawing it costs no shaping. The pixels are
// those DrawDisplayText gives for Qt::AlignLeft | Qt::AlignVCenter.
class CDisplayTextCache {
public:
    // Draws the text in DisplayFont(nPixelSize) in the painter's pen, on a
    // painter without a clip (a text cut at its box leaves it without one).
    void DrawLeft(QPainter& painter, int nPixelSize, const DisplayText& text);

private:
    struct LaidText {
        QList<QGlyphRun> runs; // placed with the line's top at 0
        double width = 0;
        double height = 0; // ascent and descent: what the box centres
    };
    const LaidText& Laid(const QPainter& painter, int nPixelSize, const char* szText);

    std::map<std::pair<int, std::string>, LaidText> m_laid;
};
