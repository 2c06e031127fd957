#include "Acquisition.h"
#include "ProgramFolder.h"
#include "ProgressPanel.h"

#include <cstring>
#include <mutex>

alignas(64) uint16_t g_wSampleRing[RING_SAMPLES];
alignas(64) uint16_t g_wLineStore[LINE_STORE_SLOTS][LINE_SLOT_SAMPLES];
int32_t g_nLineLength[LINE_STORE_SLOTS];
uint32_t g_dwLineNumber[LINE_STORE_SLOTS];
// Fixed for the run; the command line and the tests name another folder
// before they make the acquisition.
std::string g_strAppFolder = ProgramFolder();

namespace {
std::mutex g_recordFolderLock;
std::string g_strRecordFolder; // empty: g_strAppFolder
} // namespace

std::string RecordFolder() {
    const std::lock_guard lock(g_recordFolderLock);
    return g_strRecordFolder.empty() ? g_strAppFolder : g_strRecordFolder;
}

void SetRecordFolder(const std::string& strFolder) {
    const std::lock_guard lock(g_recordFolderLock);
    g_strRecordFolder = strFolder;
}
std::atomic<IProgressPanel*> g_pProgressPanel{nullptr};

CAcquisition::CAcquisition(const TorvApi& torv) : m_torv(torv) {
    g_pProgressPanel = nullptr;
    std::memset(g_wSampleRing, 0x00, sizeof(g_wSampleRing));
    std::memset(g_wLineStore, 0xFF, sizeof(g_wLineStore));
    std::memset(g_dwLineNumber, 0x01, sizeof(g_dwLineNumber));
}

CAcquisition::~CAcquisition() {
    StopMonitorThread();
    StopRecording("program closed");
}

void CAcquisition::ResetAcquisition() {
    m_nReadPos = 0;
    m_nWritePos = 0;
    m_nLineCount = 0;
    m_nLineIndex = 0;
    // The ring starts again at 0: a recorder left behind would write the cleared
    // ring as if the device had sent it.
    m_nRecordPos = 0;
    m_wDropCarry = 0;
    std::memset(g_wSampleRing, 0x00, sizeof(g_wSampleRing));
    std::memset(g_wLineStore, 0xFF, sizeof(g_wLineStore));
}
