// "Open Recording" as the window does it, waited for: the recording read
// through on its own thread, then playing or refused.
#pragma once

#include "MainFrame.h"

#include <QTest>

#include <string>
#include <vector>

// True when the recording the operands name plays, in place of any before it.
inline bool OpenRecordingAndWait(CMainFrame& frame, const std::vector<std::string>& operands) {
    const CRecordingPlayer* pBefore = frame.RecordingPlayer();
    return frame.OpenRecording(operands) &&
           QTest::qWaitFor([&frame] { return !frame.RecordingIndexing(); }, 60000) &&
           frame.RecordingPlayer() != nullptr && frame.RecordingPlayer() != pBefore;
}
