// The status bar's section that reads the view under the mouse: pixel, line
// and value. It shows only while there is something to read, and then takes
// its room from the message pane, whose whole text stays in its tip, so that
// the stream health sections keep still. Its accessible name is "Cursor", its
// value the readout.
#pragma once

#include <QLabel>

class CCursorReadout : public QLabel {
public:
    CCursorReadout();

    // Empty hides the section.
    void ShowReadout(const QString& strText);
};
