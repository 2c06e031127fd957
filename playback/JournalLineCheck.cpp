#include "JournalLineCheck.h"
#include "StreamHealthText.h"

std::string CJournalLineCheck::Check(const JournalEvent& event) {
    const std::string strWhere =
        "line " + std::to_string(event.nFileLine) + ": event at line " + GroupedNumber(event.nLine);
    std::string strProblem;
    if (event.nLine > m_nRecordingLines)
        strProblem =
            strWhere + ", past the recording's " + GroupedNumber(m_nRecordingLines) + " lines";
    else if (event.nLine < m_nPrevious)
        strProblem = strWhere + ", written after one at line " + GroupedNumber(m_nPrevious);
    // An event past the end does not move the order on: those after it are
    // measured against the last one in place.
    if (event.nLine <= m_nRecordingLines && event.nLine >= m_nPrevious)
        m_nPrevious = event.nLine;
    return strProblem;
}
