// The view's members and its pacing timer's tick, without a window: the widget
// derives from this, tests and benchmarks drive it tick by tick.
#pragma once

#include "OscilloscopeGeometry.h"

#include <cstdint>

class CAcquisition;

inline constexpr int ACQ_TIMER_ID = 1; // the one timer of the view
inline constexpr int ACQ_TIMER_PERIOD_MS = 10;
inline constexpr int IN_BETWEEN_FETCH_TICKS = 50;
inline constexpr int AUTO_UPDATE_TICKS = 500;   // message 502, while "Auto Update" is on
inline constexpr int SECOND_UPDATE_TICKS = 100; // message 503, while the 1 s update is on

class CChildViewState {
public:
    // One tick of timer nTimerId, after the default handling. Fetches and posts
    // the update messages as due; returns whether the view should repaint.
    bool OnTimerTick(int nTimerId);
    // One fetch in the frame's fetch mode, the lines checked against the
    // display's width; also for others that need lines between the ticks.
    bool Fetch();

    CAcquisition* m_pFrame = nullptr;       // the frame whose state is fetched and shown
    uint8_t m_bPainting = 0;                // the paint handler is drawing
    uint8_t m_bTimerRunning = 0;            // timer 1 is set
    uint8_t m_bInTimer = 0;                 // a tick is being handled
    int m_nUpdateTicks = 0;                 // ticks towards the 1 s and 5 s updates
    int m_nRenderingTime = 200;             // fetch and repaint period in ms
    int m_nDisplaySize = DISPLAY_SIZE_AUTO; // oscilloscope width mode
    int m_nFetchTicks = 0;                  // ticks since the last fetch with repaint
    uint8_t m_bRepaintPending = 0;          // an in-between fetch brought lines not yet drawn

private:
    bool FetchPart();
    void UpdatePart();
};
