/*
 * Builds the playback row from a checkable play button, a speed list, a position slider and a
 * label. The operator's use of them becomes calls of m_onPlay, m_onSpeed and m_onSeek, each
 * skipped while unset. The player reports its state back through ShowPlaying and ShowPosition.
 * Both block the widgets' signals, so those updates never reach the handlers again.
 */
#include "RecordingControls.h"
#include "StreamHealthText.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <algorithm>
#include <limits>

namespace {

// One entry of the speed list: the text shown and the factor stored as the item's data, which
// Speed returns.
struct SpeedEntry {
    const char* szText;
    double dFactor;
};

constexpr SpeedEntry kSpeeds[] = {
    {"×0.1", 0.1}, {"×0.25", 0.25}, {"×0.5", 0.5},
    {"×1", 1},     {"×2", 2},       {"×5", 5},
    {"×10", 10},   {"×100", 100},   {"As fast as possible", 0},
};
// Index of the "×1" entry in kSpeeds; entries added before it shift it.
constexpr int kNormalSpeed = 3;

} // namespace

CRecordingControls::CRecordingControls(QWidget* pParent) : QWidget(pParent) {
    auto* pRow = new QHBoxLayout(this);
    pRow->setContentsMargins(6, 3, 6, 3);
    m_btnPlay.setCheckable(true);
    m_btnPlay.setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_btnPlay.setAccessibleName(QStringLiteral("Play"));
    m_btnPlay.setToolTip(QStringLiteral("Play or pause the recording"));
    for (const SpeedEntry& speed : kSpeeds)
        m_cmbSpeed.addItem(QString::fromUtf8(speed.szText), speed.dFactor);
    m_cmbSpeed.setCurrentIndex(kNormalSpeed);
    m_cmbSpeed.setAccessibleName(QStringLiteral("Speed"));
    m_cmbSpeed.setToolTip(QStringLiteral("Lines per second as a factor of the recording's rate"));
    m_sldPosition.setOrientation(Qt::Horizontal);
    m_sldPosition.setAccessibleName(QStringLiteral("Position (line)"));
    m_sldPosition.setToolTip(QStringLiteral("The line the recording plays from"));
    // Sized for the longest label expected, so that the slider keeps its width as the numbers
    // grow.
    m_lblPosition.setMinimumWidth(m_lblPosition.fontMetrics().horizontalAdvance(
        QStringLiteral("Line 0,000,000,000 of 0,000,000,000, the end")));
    pRow->addWidget(&m_btnPlay);
    pRow->addWidget(&m_cmbSpeed);
    pRow->addWidget(&m_sldPosition, 1);
    pRow->addWidget(&m_lblPosition);
    // Starts paused and shows "Play", without calling m_onPlay.
    ShowPlaying(false);

    connect(&m_btnPlay, &QToolButton::toggled, this, [this](bool bPlay) {
        ShowPlaying(bPlay);
        if (m_onPlay)
            m_onPlay(bPlay);
    });
    connect(&m_cmbSpeed, &QComboBox::currentIndexChanged, this, [this] {
        if (m_onSpeed)
            m_onSpeed(Speed());
    });
    // A drag seeks once, where it is let go; keys and clicks at once.
    connect(&m_sldPosition, &QSlider::valueChanged, this, [this] {
        if (!m_sldPosition.isSliderDown())
            Seek();
    });
    connect(&m_sldPosition, &QSlider::sliderReleased, this, [this] { Seek(); });
}

void CRecordingControls::Seek() {
    if (m_onSeek)
        m_onSeek(static_cast<uint64_t>(m_sldPosition.value()));
}

double CRecordingControls::Speed() const {
    return m_cmbSpeed.currentData().toDouble();
}

void CRecordingControls::ShowPlaying(bool bPlaying) {
    // Without the blocker, setChecked would emit toggled and echo the player's own state back into
    // m_onPlay.
    const QSignalBlocker blocker(m_btnPlay);
    m_btnPlay.setChecked(bPlaying);
    m_btnPlay.setText(bPlaying ? QStringLiteral("Pause") : QStringLiteral("Play"));
}

// The slider counts in ints: a recording beyond their range shows its first
// 2^31 - 1 lines on it.
void CRecordingControls::ShowPosition(uint64_t nLine, uint64_t nLines, bool bAtEnd) {
    constexpr uint64_t kSliderMax = std::numeric_limits<int>::max();
    // While the operator holds the handle, position reports leave it alone, so it does not jump
    // back under the pointer; the label still updates.
    if (!m_sldPosition.isSliderDown()) {
        const QSignalBlocker blocker(m_sldPosition);
        m_sldPosition.setRange(1, static_cast<int>(std::clamp<uint64_t>(nLines, 1, kSliderMax)));
        m_sldPosition.setValue(static_cast<int>(std::clamp<uint64_t>(nLine, 1, kSliderMax)));
    }
    QString strText = QStringLiteral("Line %1 of %2")
                          .arg(QString::fromStdString(GroupedNumber(nLine)),
                               QString::fromStdString(GroupedNumber(nLines)));
    if (bAtEnd)
        strText += QStringLiteral(", the end");
    m_lblPosition.setText(strText);
    m_lblPosition.setAccessibleName(strText);
}
