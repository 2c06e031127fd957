// The thin strip above the display view: the program's icon on the shadow
// colour of three-dimensional elements, framed in their face colour, with an
// 18-pixel font and no text of its own.
#pragma once

#include <QWidget>

inline constexpr int CAPTION_STRIP_HEIGHT = 22;

class CCaptionStrip : public QWidget {
public:
    explicit CCaptionStrip(QWidget* pParent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};
