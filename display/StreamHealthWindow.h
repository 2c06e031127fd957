// The "Stream health" window: the device's state, the last minute's lines per
// second and MB/s and the lengths seen since capture started, redrawn once a
// second while shown.
#pragma once

#include "StreamStats.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

// One plot, drawn off screen at the widget's size and shown in one copy.
class CHealthPlotView : public QWidget {
public:
    using Renderer = std::function<QImage(int nWidth, int nHeight)>;
    CHealthPlotView(const QString& strName, Renderer render);
    QImage Render(int nWidth, int nHeight) const { return m_render(nWidth, nHeight); }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    Renderer m_render;
};

class CStreamHealthWindow : public QWidget {
public:
    // Shows stats, which must outlive the window.
    CStreamHealthWindow(const CStreamStats& stats, QWidget* pParent);

    // The figures of the second that has just ended.
    void Refresh();
    // "Device state: Open"; a screen reader hears "Device state" and the state.
    void ShowDeviceState(const std::string& strState);

    QLabel m_lblDeviceState;
    CHealthPlotView m_wndLines;
    CHealthPlotView m_wndBytes;
    CHealthPlotView m_wndLengths;
    QPushButton m_btnClose;

    // A rate plotted: its title, unit, figures and which rate it is.
    struct RateSeries {
        const char* szTitle;
        const char* szUnit;
        std::string (*pfnPrint)(double);
        double (*pfnValue)(const StreamRate&);
    };

private:
    std::vector<double> Rates(const RateSeries& series) const;
    CHealthPlotView::Renderer RateRenderer(const RateSeries& series);

    const CStreamStats& m_stats;
};
