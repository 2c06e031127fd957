#include "CursorReadout.h"

namespace {

// The widest raw readout usually seen, so that the section keeps its width as
// the mouse moves; a corrected one widens it.
constexpr char kWidestText[] = "Pixel 511, line 99,999,999: 65,535";

} // namespace

CCursorReadout::CCursorReadout() {
    setAccessibleName(QStringLiteral("Cursor"));
    setToolTip(QStringLiteral("Pixel, line and value under the mouse in the view"));
    setMinimumWidth(fontMetrics().horizontalAdvance(QString::fromLatin1(kWidestText)) + 8);
    ShowReadout(QString());
}

void CCursorReadout::ShowReadout(const QString& strText) {
    setText(strText);
    setAccessibleDescription(strText);
    setVisible(!strText.isEmpty());
}
