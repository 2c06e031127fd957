// The row under the view while a recording plays: play and pause, the speed,
// the position in lines and where the playback stands.
#pragma once

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <functional>

class CRecordingControls : public QWidget {
public:
    explicit CRecordingControls(QWidget* pParent = nullptr);

    // What the player does now; the operator's own changes are not repeated
    // back to the handlers.
    void ShowPlaying(bool bPlaying);
    void ShowPosition(uint64_t nLine, uint64_t nLines, bool bAtEnd);
    // A click on the slider's track moves this many lines: a view's height.
    void SetPageLines(int nLines) { m_sldPosition.setPageStep(nLines); }
    // The speed chosen: a factor of the recording's line rate, 0 for as fast
    // as possible.
    double Speed() const;

    QToolButton m_btnPlay; // checked while playing
    QComboBox m_cmbSpeed;  // x0.1 to as fast as possible
    QSlider m_sldPosition; // the next line, from 1
    QLabel m_lblPosition;  // "Line 1,234 of 56,789"

    std::function<void(bool)> m_onPlay;
    std::function<void(double)> m_onSpeed;
    std::function<void(uint64_t)> m_onSeek;

private:
    void Seek();
};
