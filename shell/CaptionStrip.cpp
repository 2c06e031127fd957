/*
 * Draws a fixed-height strip: a fill in the palette's Dark colour, a one-pixel frame in its Button
 * colour, and the window icon 3 pixels in from the top left.
 */
#include "CaptionStrip.h"

#include <QApplication>
#include <QPainter>

CCaptionStrip::CCaptionStrip(QWidget* pParent) : QWidget(pParent) {
    QFont font = QApplication::font();
    font.setPixelSize(18);
    setFont(font);
    setFixedHeight(CAPTION_STRIP_HEIGHT);
    setAccessibleName(QStringLiteral("Caption"));
}

QSize CCaptionStrip::sizeHint() const {
    return {QWidget::sizeHint().width(), CAPTION_STRIP_HEIGHT};
}

void CCaptionStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Dark));
    painter.setPen(colours.color(QPalette::Button));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    // The icon is the strip's height less 3 pixels on each side, so a 22-pixel strip gives a
    // 16-pixel icon.
    const int nIcon = height() - 6;
    painter.drawPixmap(3, 3, windowIcon().pixmap(nIcon, nIcon));
}
