// The "Characterise" dialog: the photon transfer run's settings, its
// progress with the live variance-mean plot, the operator's prompts, Cancel,
// and the figures with their plots per gain mode, saved as a report folder.
// Modeless: the program
// keeps fetching while it measures. The frame feeds the run its lines.
#pragma once

#include "CharacteriseRun.h"
#include "PhotonTransferCharts.h"
#include "PlotView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

inline constexpr int CHARACTERISE_TICK_MS = 20;

class CCharacteriseDialog : public QWidget {
public:
    using Clock = CCharacteriseRun::Clock;

    CCharacteriseDialog(const TorvApi& torv, QWidget* pParent);
    ~CCharacteriseDialog() override;

    // The settings from the fields; empty, with the reason shown, when they
    // cannot be run.
    std::optional<CharacteriseSettings> Settings();
    // What the timer does: the run's tick, the progress and the live plot.
    void Tick();
    const CCharacteriseRun* Run() const { return m_pRun.get(); }
    // The series for the device's present integration time in the fields the
    // operator has left as last suggested; nothing while a run is active or
    // the time cannot be read.
    void SuggestSettings();

    // Why a run cannot start now (the device not open or not capturing), or empty.
    std::function<std::string()> m_whyNotReady;
    // The run being fed the fetched lines, or null when none is.
    std::function<void(CCharacteriseRun*)> m_onFeed;
    // Takes the lines made so far: at each tick, and before the light is
    // changed; false when it left ready data behind (cut short or failed).
    std::function<bool()> m_onFetch;
    // The device's present integration time in microseconds, when it can be read.
    std::function<std::optional<int>()> m_presentIntegrationUs;
    // The run's time (replaceable in tests).
    std::function<Clock::time_point()> m_clock = [] { return Clock::now(); };
    // How often the lines are fetched at the least.
    std::chrono::milliseconds m_fetchPeriod{2 * CHARACTERISE_TICK_MS};

    QSpinBox m_spnMinUs;
    QSpinBox m_spnMaxUs;
    QSpinBox m_spnSteps;
    QComboBox m_cboSpacing; // linear, logarithmic
    QSpinBox m_spnLines;
    QComboBox m_cboLight; // "Ask me", "Register"
    QLineEdit m_edtAddress;
    QLineEdit m_edtOff;
    QLineEdit m_edtOn;
    QComboBox m_cboGain; // low, high, both
    QLabel m_lblSettingsError;
    QPushButton m_btnStart;
    QPushButton m_btnCancel;
    QProgressBar m_progress;
    QLabel m_lblProgress;
    QLabel m_lblPrompt;
    QPushButton m_btnDone;
    QLabel m_lblStatus; // the run's end: finished, cancelled, or why it failed
    QComboBox m_cboResultGain;
    std::vector<QLabel*> m_figureValues; // named as CharacteriseFigureRows' rows
    CPlotView m_wndTransfer;       // live while running, then with the fit
    CPlotView m_wndLinearity;
    CPlotView m_wndDeviation;
    CPlotView m_wndSnr;
    QPushButton m_btnSaveReport;
    QPushButton m_btnClose;

protected:
    void hideEvent(QHideEvent* pEvent) override;

private:
    void OnStart();
    void OnCancel();
    void OnDone();
    void OnSaveReport();
    void EndRun();
    void ShowProgress();
    void ShowResults();
    void ShowStatus(const QString& strText);
    void EnableSettings(bool bEnable);
    void DescribePlots();
    const GainModeResult* ShownResult() const;
    // The chosen gain mode's charts; while a run goes, its photon transfer
    // points so far.
    PhotonTransferCharts ShownCharts() const;
    CPlotView::Renderer ChartRenderer(Chart PhotonTransferCharts::*pChart) const;

    const TorvApi& m_torv;
    std::unique_ptr<CCharacteriseRun> m_pRun;
    bool m_bFeeding = false;          // from Start until the run's end has been shown
    CharacteriseSettings m_suggested; // what the fields were last given
    std::vector<PhotonTransferPoint> m_livePoints;
    QTimer m_timer;
};
