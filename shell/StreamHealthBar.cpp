#include "StreamHealthBar.h"
#include "StreamHealthText.h"

#include <QHBoxLayout>

namespace {

constexpr int kSpacing = 2;

// The widest text a section usually shows, so that the bar does not jump about
// from one second to the next.
const char* const kWidestTexts[] = {"390,625 lines/s, 401.6 MB/s",
                                    "Odd lines: 0 (last 1024 samples)",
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
    QToolButton* const pSections4[] = {&m_btnRate, &m_btnOddLines, &m_btnRecorded,
                                       &m_btnFreeSpace};
    for (int i = 0; i < 4; ++i) {
        QToolButton& section = *pSections4[i];
        section.setAutoRaise(true);
        section.setMinimumWidth(
            section.fontMetrics().horizontalAdvance(QString::fromLatin1(kWidestTexts[i])) + 12);
        connect(&section, &QToolButton::clicked, this, [this] {
            if (m_onClicked)
                m_onClicked();
        });
        pSections->addWidget(&section);
    }
    ShowFigures({}, 0, 0, std::nullopt);
}

void CStreamHealthBar::ShowFigures(const StreamRate& rate, uint64_t nOddLines,
                                   int nLastOddLength,
                                   const std::optional<RecordingFigures>& recording) {
    SetSection(m_btnRate, RateSectionText(rate));
    SetSection(m_btnOddLines, OddLinesSectionText(nOddLines, nLastOddLength));
    m_bRecording = recording.has_value();
    QString tip = m_btnRate.text() + QStringLiteral("\n") + m_btnOddLines.text();
    if (recording) {
        SetSection(m_btnRecorded, RecordedSectionText(recording->nBytes, recording->nFiles));
        SetSection(m_btnFreeSpace, FreeSpaceSectionText(recording->nFree, rate.dBytesPerSecond));
        tip += QStringLiteral("\n") + m_btnRecorded.text() + QStringLiteral("\n") +
               m_btnFreeSpace.text();
    }
    tip += QStringLiteral("\nClick for the Stream health window");
    for (QToolButton* pSection : {&m_btnRate, &m_btnOddLines, &m_btnRecorded, &m_btnFreeSpace})
        pSection->setToolTip(tip);
    ShowSectionsThatFit();
}

void CStreamHealthBar::SetAvailableWidth(int nWidth) {
    m_nAvailableWidth = nWidth;
    ShowSectionsThatFit();
}

// The rate stays; then the odd lines, the free space and what was written, in
// that order, while they fit.
void CStreamHealthBar::ShowSectionsThatFit() {
    QToolButton* const pByNeed[] = {&m_btnOddLines, &m_btnFreeSpace, &m_btnRecorded};
    int nUsed = m_btnRate.minimumWidth();
    for (QToolButton* pSection : pByNeed) {
        const bool bWanted = pSection == &m_btnOddLines || m_bRecording;
        const int nNeeded = nUsed + kSpacing + pSection->minimumWidth();
        const bool bShown = bWanted && nNeeded <= m_nAvailableWidth;
        if (bShown)
            nUsed = nNeeded;
        pSection->setVisible(bShown);
    }
}
