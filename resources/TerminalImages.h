// The 16 by 16 images of the status and terminal dialog's buttons.
#pragma once

#include <QPixmap>

// The image of bitmap nBitmapId (TerminalIds.h), pure green left transparent;
// a null pixmap for an id that has no image.
QPixmap TerminalButtonImage(int nBitmapId);
