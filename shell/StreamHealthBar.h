// The status bar's stream health sections: the device's state, the last
// second's rates, the odd lines since capture started and, while recording,
// what was written and the free space left, or why recording waits. A click on
// any of them asks for the "Stream health" window. Where the status bar is too
// narrow for all of them, the least needed give way, so that the message pane
// keeps room for its warnings; every section's tip holds all the figures.
#pragma once

#include "StreamStats.h"

#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct RecordingFigures {
    uint64_t nBytes = 0;
    int nFiles = 0;
    std::optional<uint64_t> nFree;
    std::string strWaitReason; // why no file could be opened; empty while none failed
    uint64_t nLinesNotRecorded = 0; // left out: the disk could not keep up
};

class CStreamHealthBar : public QWidget {
public:
    CStreamHealthBar();

    // The figures of the second that has just ended; no recording figures
    // hide the recording's sections.
    void ShowFigures(const StreamRate& rate, uint64_t nOddLines, int nLastOddLength,
                     const std::optional<RecordingFigures>& recording);
    // "Open", "Capturing" ...: the section's text and accessible description,
    // under the accessible name "Device state".
    void ShowDeviceState(const std::string& strState);
    // The folder recordings go to, with its free space, in every section's tip.
    void ShowRecordFolder(const std::string& strFolder, const std::optional<uint64_t>& nFree);
    // The width the sections may take together.
    void SetAvailableWidth(int nWidth);

    QToolButton m_btnDeviceState;
    QToolButton m_btnRate;
    QToolButton m_btnOddLines;
    QToolButton m_btnRecorded;
    QToolButton m_btnFreeSpace;
    std::function<void()> m_onClicked;

private:
    void ShowSectionsThatFit();
    void UpdateTips();

    bool m_bRecording = false;
    QString m_strRecordFolderTip;
    int m_nAvailableWidth = QWIDGETSIZE_MAX;
};
