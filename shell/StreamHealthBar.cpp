/*
 * Shows stream health as five flat buttons in a row: device state, rate, odd lines, what was
 * recorded and free space. ShowDeviceState, ShowFigures and ShowRecordFolder set the texts and
 * rebuild one tooltip that all sections share. ShowFigures and SetAvailableWidth decide through
 * ShowSectionsThatFit which sections show. A click on any section calls m_onClicked.
 */
#include "StreamHealthBar.h"
#include "DeviceStateText.h"
#include "StreamHealthText.h"

#include <QHBoxLayout>

namespace {

// Used both by the layout and by the width sum in ShowSectionsThatFit, so the two agree.
constexpr int kSpacing = 2;

// The widest text a section usually shows, so that the bar does not jump about
// from one second to the next.
const char* const kWidestTexts[] = {
    "Writing to file", "390,625 lines/s, 401.6 MB/s", "Odd lines: 0 (last 1024 samples)",
    "Written 999 GB in 9999 files", "Free 999 GB, lasts 59 min 59 s"};

void SetSection(QToolButton& section, const std::string& strText) {
    const QString text = QString::fromStdString(strText);
    section.setText(text);
    section.setAccessibleName(text);
}

} // namespace

CStreamHealthBar::CStreamHealthBar() {
    auto* pSections = new QHBoxLayout(this);
    pSections->setContentsMargins(0, 0, 0, 0);
    pSections->setSpacing(kSpacing);
    // Same order as kWidestTexts, which the loop indexes alongside.
    QToolButton* const pSections5[] = {&m_btnDeviceState, &m_btnRate, &m_btnOddLines,
                                       &m_btnRecorded, &m_btnFreeSpace};
    for (int i = 0; i < 5; ++i) {
        QToolButton& section = *pSections5[i];
        section.setAutoRaise(true);
        section.setMinimumWidth(
            section.fontMetrics().horizontalAdvance(QString::fromLatin1(kWidestTexts[i])) + 12);
        connect(&section, &QToolButton::clicked, this, [this] {
            if (m_onClicked)
                m_onClicked();
        });
        pSections->addWidget(&section);
    }
    m_btnDeviceState.setAccessibleName(QStringLiteral("Device state"));
    ShowDeviceState(DeviceStateText(-1));
    // Fills every section once at start. With no recording, the recorded and free-space sections
    // stay hidden whatever the width.
    ShowFigures({}, 0, 0, std::nullopt);
}

void CStreamHealthBar::ShowDeviceState(const std::string& strState) {
    const QString state = QString::fromStdString(strState);
    m_btnDeviceState.setText(state);
    m_btnDeviceState.setAccessibleDescription(state);
    UpdateTips();
}

// While recording waits for a file, the free space of a folder it cannot use
// says nothing: the section says why it waits instead.
void CStreamHealthBar::ShowFigures(const StreamRate& rate, uint64_t nOddLines, int nLastOddLength,
                                   const std::optional<RecordingFigures>& recording) {
    SetSection(m_btnRate, RateSectionText(rate));
    SetSection(m_btnOddLines, OddLinesSectionText(nOddLines, nLastOddLength));
    // Without a recording, the recorded and free-space texts keep their last values but are hidden
    // and left out of the tooltip.
    m_bRecording = recording.has_value();
    if (recording) {
        SetSection(m_btnRecorded, RecordedSectionText(recording->nBytes, recording->nFiles,
                                                          recording->nLinesNotRecorded));
        SetSection(m_btnFreeSpace,
                   recording->strWaitReason.empty()
                       ? FreeSpaceSectionText(recording->nFree, rate.dBytesPerSecond)
                       : RecordingWaitsSectionText(recording->strWaitReason));
    }
    UpdateTips();
    ShowSectionsThatFit();
}

void CStreamHealthBar::UpdateTips() {
    // One tooltip for every section, built from their current texts, so any section hovered shows
    // the whole picture.
    QString tip = QStringLiteral("Device state: ") + m_btnDeviceState.text() +
                  QStringLiteral("\n") + m_btnRate.text() + QStringLiteral("\n") +
                  m_btnOddLines.text();
    if (m_bRecording)
        tip += QStringLiteral("\n") + m_btnRecorded.text() + QStringLiteral("\n") +
               m_btnFreeSpace.text();
    if (!m_strRecordFolderTip.isEmpty())
        tip += QStringLiteral("\n") + m_strRecordFolderTip;
    tip += QStringLiteral("\nClick for the Stream health window");
    for (QToolButton* pSection :
         {&m_btnDeviceState, &m_btnRate, &m_btnOddLines, &m_btnRecorded, &m_btnFreeSpace})
        pSection->setToolTip(tip);
}

void CStreamHealthBar::ShowRecordFolder(const std::string& strFolder,
                                        const std::optional<uint64_t>& nFree) {
    // A folder not made yet has no free space to speak of.
    const std::string strFree = nFree ? ", " + ByteCountText(*nFree) + " free" : std::string();
    const QString strTip =
        QStringLiteral("Recording folder: ") + QString::fromStdString(strFolder + strFree);
    // Unchanged text returns early, so repeated reports of the same folder do not reset every
    // section's tooltip.
    if (strTip == m_strRecordFolderTip)
        return;
    m_strRecordFolderTip = strTip;
    UpdateTips();
}

void CStreamHealthBar::SetAvailableWidth(int nWidth) {
    m_nAvailableWidth = nWidth;
    ShowSectionsThatFit();
}

// The device's state and the rate stay; then the odd lines, the free space and
// what was written, in that order, while they fit.
void CStreamHealthBar::ShowSectionsThatFit() {
    QToolButton* const pByNeed[] = {&m_btnOddLines, &m_btnFreeSpace, &m_btnRecorded};
    // Device state and rate are counted and never hidden here, even if together they exceed the
    // width.
    int nUsed = m_btnDeviceState.minimumWidth() + kSpacing + m_btnRate.minimumWidth();
    for (QToolButton* pSection : pByNeed) {
        // Odd lines is always wanted; free space and what was recorded only while recording.
        const bool bWanted = pSection == &m_btnOddLines || m_bRecording;
        const int nNeeded = nUsed + kSpacing + pSection->minimumWidth();
        // A section that does not fit leaves nUsed as it was, so a narrower one after it can still
        // show. With 300 pixels, 100 and 100 use 202; odd lines of 120 would need 324 and hides,
        // while free space of 80 needs 284 and shows.
        const bool bShown = bWanted && nNeeded <= m_nAvailableWidth;
        if (bShown)
            nUsed = nNeeded;
        pSection->setVisible(bShown);
    }
}
