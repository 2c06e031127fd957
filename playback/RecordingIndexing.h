// A recording opened on a thread of its own: its files read through, its lines
// and its journal's events found, while the thread that fetches goes on. It
// can be given up at any moment and then ends within one read.
#pragma once

#include "RecordingPlayer.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class CRecordingIndexing {
public:
    // Starts at once. onStep, when given, is called on the indexing thread
    // before each read of the recording (tests hold the thread there).
    explicit CRecordingIndexing(std::vector<std::string> operands,
                                std::function<void()> onStep = {});
    CRecordingIndexing(const CRecordingIndexing&) = delete;
    CRecordingIndexing& operator=(const CRecordingIndexing&) = delete;
    // Gives up and waits for the thread.
    ~CRecordingIndexing();

    bool Done() const { return m_bDone; }
    void Cancel() { m_pPlayer->Cancel(); }
    // Bytes read of those to read, from any thread.
    uint64_t BytesRead() const { return m_pPlayer->IndexedBytes(); }
    uint64_t BytesToRead() const { return m_pPlayer->BytesToIndex(); }

    // Once Done: the player, ready to Start, or nothing with the reason
    // ("cancelled" when given up).
    std::unique_ptr<CRecordingPlayer> Take(std::string& strError);

private:
    std::unique_ptr<CRecordingPlayer> m_pPlayer = std::make_unique<CRecordingPlayer>();
    bool m_bIndexed = false;
    std::string m_strError;
    std::atomic<bool> m_bDone = false;
    std::thread m_thread;
};
