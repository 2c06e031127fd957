// The main window's pictures: the ribbon's image strips, the program icon and
// the docking panes' images, built into the program.
#pragma once

#include <QIcon>
#include <QPixmap>

// Image strips of 32 by 32 pictures, read left to right, one per ribbon group
// that has its own (the "Getting Data" buttons take theirs from the device
// actions' strip).
inline constexpr int IDR_RIBBON_DRIVER = 202;
inline constexpr int IDR_RIBBON_USB_DEVICE = 205;
inline constexpr int IDR_RIBBON_DEVICE_ACTIONS = 208;
inline constexpr int IDR_RIBBON_ABOUT = 358;
inline constexpr int IDR_RIBBON_FILES = 361;
inline constexpr int IDR_RIBBON_SENSOR = 363;
inline constexpr int IDR_RIBBON_SETTINGS = 375;
inline constexpr int IDR_RIBBON_RECORDING = 372;
inline constexpr int IDR_MAINFRAME = 128;    // the program icon
inline constexpr int IDB_PANE_IMAGES = 130;  // 16 by 16, the two panes side by side
inline constexpr int RIBBON_IMAGE_SIZE = 32; // pixels, square
inline constexpr int PANE_IMAGE_SIZE = 16;   // pixels, square

// Picture nIndex of strip nStripId; null for a strip or index that has none.
QPixmap RibbonImage(int nStripId, int nIndex);

// Icon 128 at 32 by 32 and 16 by 16.
QIcon ProgramIcon();

// The image of pane 4000 or 4001, pure green left transparent; null for any
// other id.
QPixmap PaneImage(int nPaneId);
