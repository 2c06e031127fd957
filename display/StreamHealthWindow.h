// The "Stream health" window: the device's state, the last minute's lines per
// second and MB/s and the lengths seen since capture started, redrawn once a
// second while shown.
#pragma once

#include "PlotView.h"
#include "StreamStats.h"

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <string>
#include <vector>

class CStreamHealthWindow : public QWidget {
public:
    // Shows stats, which must outlive the window.
    CStreamHealthWindow(const CStreamStats& stats, QWidget* pParent);

    // The figures of the second that has just ended.
    void Refresh();
    // "Device state: Open"; a screen reader hears "Device state" and the state.
    void ShowDeviceState(const std::string& strState);

    QLabel m_lblDeviceState;
    CPlotView m_wndLines;
    CPlotView m_wndBytes;
    CPlotView m_wndLengths;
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
    CPlotView::Renderer RateRenderer(const RateSeries& series);

    const CStreamStats& m_stats;
};
