/*
 * Runs CRecordingPlayer::Index on a thread of its own, which writes m_bIndexed and m_strError
 * before setting the atomic m_bDone. Take joins that thread first, so it reads what the thread
 * wrote, and it hands the player over only once.
 */
#include "RecordingIndexing.h"

CRecordingIndexing::CRecordingIndexing(std::vector<std::string> operands,
                                       std::function<void()> onStep) {
    m_pPlayer->m_onIndexStep = std::move(onStep);
    m_thread = std::thread([this, operands = std::move(operands)] {
        m_bIndexed = m_pPlayer->Index(operands, m_strError);
        m_bDone = true;
    });
}

CRecordingIndexing::~CRecordingIndexing() {
    if (!m_thread.joinable())
        return;
    m_pPlayer->Cancel();
    m_thread.join();
}

std::unique_ptr<CRecordingPlayer> CRecordingIndexing::Take(std::string& strError) {
    if (m_thread.joinable())
        m_thread.join();
    if (!m_bIndexed || m_pPlayer == nullptr) {
        strError = m_pPlayer == nullptr ? "taken already" : m_strError;
        return nullptr;
    }
    return std::move(m_pPlayer);
}
