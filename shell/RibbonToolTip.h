// The ribbon's tooltip: the button's caption as a bold title with its
// description below, in a narrow box that opens only after the pointer has
// rested on the button for a while.
#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

class CRibbonToolTip : public QLabel {
public:
    static constexpr int kInitialDelayMs = 900;
    static constexpr int kMargin = 2;
    static constexpr int kMaxWidth = 180;

    explicit CRibbonToolTip(QWidget* pParent);

    // Takes over pButton's tooltips from Qt's own.
    void Watch(QWidget* pButton);
    // Opens the tip of pButton below it at once.
    void ShowFor(QWidget* pButton);

    const QTimer& DelayTimer() const { return m_delay; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void Close();

    QTimer m_delay;
    QPointer<QWidget> m_pTarget;
};
