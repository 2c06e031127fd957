// The "Pixel Statistics" window: every pixel's mean, noise, minimum and
// maximum over the newest lines or since the start, the histogram of the
// sample values, the spectrum of the line means, the figures of the run, the
// dark and flat references with the corrected view, and the figures and
// plots copied or saved. Redrawn a few times a second while shown.
#pragma once

#include "PixelFigures.h"
#include "PixelStats.h"
#include "PixelStatsView.h"
#include "PlotView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

inline constexpr int PIXEL_STATS_PERIOD_MS = 250;

class CPixelStatsWindow : public QWidget {
public:
    // Shows stats, which must outlive the window.
    CPixelStatsWindow(const CPixelStats& stats, QWidget* pParent);

    // The newest figures (the frozen run's, while "Freeze" is on).
    void Refresh();
    const PixelFigures& Figures() const { return m_figures; }
    // The correction the references make, or null with none kept.
    std::shared_ptr<const LineCorrection> Correction() const;

    // Called with true when the window is shown, false when it is closed:
    // the statistics need feeding only while it is there.
    std::function<void(bool)> m_onShown;
    // Called before each look at the statistics.
    std::function<void()> m_onRefresh;
    // The lines per second the spectrum's frequencies are reckoned from;
    // 0 while unknown.
    std::function<double()> m_lineRate;
    // The correction the central view draws with, null for none: on "Corrected"
    // and whenever the references change while it is on.
    std::function<void(std::shared_ptr<const LineCorrection>)> m_onCorrection;

    QComboBox m_cboLines;
    QCheckBox m_chkFreeze;
    QPushButton m_btnResetZoom;
    QLabel m_lblCursor;
    CPixelProfileView m_wndProfile;
    CPlotView m_wndHistogram;
    CPlotView m_wndSpectrum;
    std::vector<QLabel*> m_figureValues; // in FigureRows' order, named as its rows
    QLabel m_lblReferences;
    QPushButton m_btnKeepDark;
    QPushButton m_btnKeepFlat;
    QPushButton m_btnClearReferences;
    QCheckBox m_chkCorrected;
    QPushButton m_btnCopy;
    QPushButton m_btnSave;
    QPushButton m_btnClose;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;

private:
    void Recompute();
    void ShowFigures();
    void ShowReferences();
    void SendCorrection();
    void OnCursor(int nPixel);
    void OnCopy();
    void OnSave();
    double HzPerBin() const;
    QImage PlotsImage() const;

    const CPixelStats& m_stats;
    PixelSums m_sums; // the run shown: the newest, or the frozen one
    PixelFigures m_figures;
    PixelReferences m_references;
    double m_dLineRate = 0; // the last known, kept while the stream stops
    QTimer m_timer;
};
