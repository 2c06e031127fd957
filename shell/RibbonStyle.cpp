/*
 * Derives every ribbon colour by mixing the given palette's roles in fixed proportions. Those
 * colours are filled into one style sheet, keyed by the object names the ribbon's widgets set.
 * Caption also colours the option button's picture, so it matches the group captions.
 */
#include "RibbonStyle.h"

#include <QPainter>
#include <QPixmap>

namespace {

// nPercent of the way from one colour to the other.
QColor Mixed(const QColor& from, const QColor& to, int nPercent) {
    // Per channel in integers, truncating, with full opacity. Mixing 0 towards 255 by 15 gives
    // 3825 / 100 = 38.
    const auto mix = [nPercent](int a, int b) { return a + (b - a) * nPercent / 100; };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()));
}

QColor Page(const QPalette& colours) {
    // Halfway between the window and base colours.
    return Mixed(colours.color(QPalette::Window), colours.color(QPalette::Base), 50);
}

QColor Caption(const QPalette& colours) {
    // A quarter of the way from the text colour to the page, which softens the captions.
    return Mixed(colours.color(QPalette::WindowText), Page(colours), 25);
}

} // namespace

QString RibbonStyleSheet(const QPalette& colours) {
    const QColor page = Page(colours);
    const QColor text = colours.color(QPalette::WindowText);
    const QColor highlight = colours.color(QPalette::Highlight);
    // Each colour goes in as "#rrggbb".
    const auto name = [](const QColor& colour) { return colour.name(); };
    // A checked command looks pressed.
    return QStringLiteral(R"(
#ribbonPage { background: %1; border-top: 1px solid %2; border-bottom: 1px solid %2; }
#ribbonGroupCaption { color: %3; }
QToolButton#ribbonCommand, QToolButton#ribbonCollapsedGroup {
    color: %4; border: 1px solid transparent; border-radius: 3px; padding: 2px 4px; }
QToolButton#ribbonCommand:hover, QToolButton#ribbonCollapsedGroup:hover {
    background: %5; border-color: %6; }
QToolButton#ribbonCommand:checked, QToolButton#ribbonCommand:pressed,
QToolButton#ribbonCollapsedGroup:pressed { background: %7; border-color: %8; }
QToolButton#ribbonCommand:disabled { color: %9; }
QToolButton#ribbonOption { border: 1px solid transparent; border-radius: 2px; }
QToolButton#ribbonOption:hover { background: %5; border-color: %6; }
QTabBar::tab { color: %4; padding: 4px 14px; border: 1px solid transparent; }
QTabBar::tab:selected { background: %1; border-color: %2; border-bottom-color: %1; }
)")
        .arg(name(page), name(Mixed(page, text, 15)), name(Caption(colours)), name(text),
             name(Mixed(page, highlight, 15)), name(Mixed(page, highlight, 45)),
             name(Mixed(page, highlight, 30)), name(Mixed(page, highlight, 75)),
             name(colours.color(QPalette::Disabled, QPalette::WindowText)));
}

QIcon RibbonOptionImage(const QPalette& colours) {
    QPixmap image(kRibbonOptionImageSize, kRibbonOptionImageSize);
    // A new QPixmap's contents are undefined, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setPen(Caption(colours));
    // These two lines make a two-pixel corner at the top left. The next three draw a diagonal with
    // a head at (8, 8), the bottom-right pixel.
    painter.drawLine(0, 0, 0, 1);
    painter.drawLine(0, 0, 1, 0);
    painter.drawLine(2, 2, 8, 8);
    painter.drawLine(4, 8, 8, 8);
    painter.drawLine(8, 4, 8, 8);
    return QIcon(image);
}
