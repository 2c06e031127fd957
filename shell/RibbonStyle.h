// How the ribbon looks, in the colours of the palette it is shown with: a page
// a shade off the window's, captions in the window's text colour, and
// highlights from the palette's own, so that a light and a dark theme both
// read.
#pragma once

#include <QIcon>
#include <QPalette>
#include <QString>

// The style sheet of the ribbon's tab, page, groups and buttons.
QString RibbonStyleSheet(const QPalette& colours);

// The group option button's picture: a corner with an arrow pointing into it,
// drawn in the group caption's colour.
QIcon RibbonOptionImage(const QPalette& colours);

constexpr int kRibbonOptionImageSize = 9;
