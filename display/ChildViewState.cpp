#include "ChildViewState.h"

#include "Acquisition.h"

namespace {

int ExpectedLineLength(int nDisplaySize) {
    switch (nDisplaySize) {
    case DISPLAY_SIZE_256:
        return 256;
    case DISPLAY_SIZE_512:
        return 512;
    default:
        return STREAM_ANY_WIDTH;
    }
}

} // namespace

// Lines are checked against the width the display shows: the pixel mode's, or
// either in "Auto Size".
bool CChildViewState::Fetch() {
    m_pFrame->m_streamStats.SetExpectedLength(ExpectedLineLength(m_nDisplaySize));
    return m_pFrame->m_nFetchMode == FETCH_IMAGE_BY_IMAGE ? m_pFrame->FetchImageByImage()
                                                          : m_pFrame->FetchAllReadyData();
}

// Long periods also fetch every 50 ticks in between, so that the device's
// buffer does not overflow, and every tick fetches again while the last fetch
// left ready data behind; what those fetches bring is drawn at the next
// period's repaint.
bool CChildViewState::FetchPart() {
    const int nPeriodTicks = m_nRenderingTime / ACQ_TIMER_PERIOD_MS;
    if (m_nFetchTicks >= nPeriodTicks) {
        m_nFetchTicks = 0;
        const bool bNewLines = Fetch();
        // The trace is redrawn whatever arrived; the image only when it moved.
        const bool bRepaint = m_pFrame->m_bOscilloscope == 1 || bNewLines || m_bRepaintPending;
        m_bRepaintPending = 0;
        return bRepaint;
    }
    if ((m_nFetchTicks % IN_BETWEEN_FETCH_TICKS == 0 || m_pFrame->m_bFetchUnfinished) && Fetch())
        m_bRepaintPending = 1;
    return false;
}

// In a tick that is due for both, the 5 s update wins and the 1 s one is skipped.
void CChildViewState::UpdatePart() {
    AcqMessage nMessage;
    if (m_nUpdateTicks >= AUTO_UPDATE_TICKS) {
        m_nUpdateTicks = 0;
        if (m_pFrame == nullptr)
            return;
        if (m_pFrame->m_bAutoUpdate > 0)
            nMessage = WM_ACQ_AUTO_UPDATE;
        else if (m_pFrame->m_bUpdateEverySecond > 0)
            nMessage = WM_ACQ_SECOND_UPDATE;
        else
            return;
    } else if (m_nUpdateTicks % SECOND_UPDATE_TICKS == 0 && m_pFrame != nullptr &&
               m_pFrame->m_bUpdateEverySecond > 0) {
        nMessage = WM_ACQ_SECOND_UPDATE;
    } else {
        return;
    }
    if (m_pFrame->m_hFrameWnd != nullptr)
        m_pFrame->m_hFrameWnd->PostFrameMessage(nMessage);
}

bool CChildViewState::OnTimerTick(int nTimerId) {
    if (nTimerId != ACQ_TIMER_ID)
        return false;
    // A tick that finds an earlier one still working is counted all the same.
    ++m_nFetchTicks;
    ++m_nUpdateTicks;
    if (m_bInTimer)
        return false;
    m_bInTimer = 1;
    const bool bRepaint = m_pFrame != nullptr && FetchPart();
    UpdatePart();
    m_bInTimer = 0;
    return bRepaint;
}
