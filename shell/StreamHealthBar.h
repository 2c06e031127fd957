// The status bar's stream health sections: the last second's rates, the odd
// lines since capture started and, while recording, what was written and the
// free space left. A click on any of them asks for the "Stream health" window.
// Where the status bar is too narrow for all of them, the least needed give
// way, so that the message pane keeps room for its warnings; every section's
// tip holds all the figures.
#pragma once

#include "StreamStats.h"

#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

struct RecordingFigures {
    uint64_t nBytes = 0;
    int nFiles = 0;
    std::optional<uint64_t> nFree;
};

class CStreamHealthBar : public QWidget {
public:
    CStreamHealthBar();

    // The figures of the second that has just ended; no recording figures
    // hide the recording's sections.
    void ShowFigures(const StreamRate& rate, uint64_t nOddLines, int nLastOddLength,
                     const std::optional<RecordingFigures>& recording);
    // The width the sections may take together.
    void SetAvailableWidth(int nWidth);

    QToolButton m_btnRate;
    QToolButton m_btnOddLines;
    QToolButton m_btnRecorded;
    QToolButton m_btnFreeSpace;
    std::function<void()> m_onClicked;

private:
    void ShowSectionsThatFit();

    bool m_bRecording = false;
    int m_nAvailableWidth = QWIDGETSIZE_MAX;
};
