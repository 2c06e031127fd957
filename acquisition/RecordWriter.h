// The recorder's writer thread. The fetch hands it the bytes to record through
// a bounded queue and never waits for the disk: a disk that stalls while the
// kernel flushes, or one slower than the stream (a USB stick, a network share),
// then costs queue space rather than a window that stops answering and a
// device queue that overflows. The thread alone writes, flushes and closes the
// recording files, in the order the bytes were handed over.
//
// The queue is a chain of blocks that grows only as far as the disk lags: a
// fetch brings a whole rendering period's stream at once (80 MB at full rate
// and 200 ms), which the disk then takes in its own time. Each hand-over is a
// piece of a block, so small fetches fill a block together. Blocks come back to
// be filled again while still warm (fresh memory costs a page fault a page),
// and those beyond a few are freed once the thread has been idle for a while.
#pragma once

#include "RecordFile.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A file the thread could not write or complete. Later items of the same
// recording are dropped; files it began afterwards and left empty are removed.
struct RecordWriterFailure {
    const char* szWhat; // "Cannot write recording file" or "Recording file could not be completed"
    int nErrno;
    std::string strPath;
    int nRecording; // the recording the file belongs to
};

class CRecordWriter {
public:
    CRecordWriter();
    CRecordWriter(const CRecordWriter&) = delete;
    CRecordWriter& operator=(const CRecordWriter&) = delete;
    // Writes and closes everything handed over, then ends the thread.
    ~CRecordWriter();

    // The rest is for one thread, the fetch's.

    // The bytes Append may take now.
    std::size_t FreeBytes() const;
    // The most the queue holds.
    std::size_t QueueBytes() const { return m_nQueueBytes; }
    // A file made by the caller, open for writing, given to the thread, which
    // closes it. nRecording names the recording it belongs to.
    void BeginFile(int fd, const std::string& strPath, int nRecording);
    // Copies nBytes, at most FreeBytes(), behind what was appended before.
    void Append(const void* pData, std::size_t nBytes);
    // The file begun last is complete: the thread flushes it to the disk and
    // closes it.
    void EndFile();
    // Hands what was given since the last call to the thread (a block's
    // bytes go as soon as it is full).
    void Publish();
    // Waits until everything handed over is written and its files closed.
    void WaitUntilWritten();
    // The oldest failure not yet taken.
    std::optional<RecordWriterFailure> TakeFailure();
    // A file is open in the thread (after WaitUntilWritten: one that was
    // begun and not ended).
    bool FileOpen() const { return m_bFileOpen.load(); }

    // The system calls the next files go through, and the most the queue
    // holds (in blocks of an eighth of it or 4 MiB); both only while nothing
    // is queued (tests, benchmarks).
    void SetIo(const RecordFileIo& io);
    void SetQueueBytes(std::size_t nBytes);

    // 256 MiB: 640 ms of the stream at 401 MB/s, a rendering period's fetch
    // and the disk's stalls while the kernel writes back, in blocks of 4 MiB.
    static constexpr std::size_t kDefaultQueueBytes = 256 * 1024 * 1024;
    static constexpr std::size_t kBlockBytes = 4 * 1024 * 1024;
    // Blocks kept for reuse while the thread is idle.
    static constexpr std::size_t kWarmBlocks = 8;

private:
    struct FreeBlock {
        void operator()(char* p) const;
    };
    using Block = std::unique_ptr<char, FreeBlock>;
    static Block NewBlock(std::size_t nBytes);
    enum class Kind { Begin, Data, End };
    struct Item {
        Kind kind;
        const char* pData = nullptr; // Data: nBytes of a block
        std::size_t nBytes = 0;
        Block block; // Data: the block, with its last bytes
        int fd = -1;
        std::string strPath;
        int nRecording = 0;
    };

    void Run();
    void Carry(Item& item, const RecordFileIo& io);
    void Fail(const char* szWhat, int nErrno);
    // The bytes appended since the last item become one; bFull: the block
    // is full and goes with them.
    void ItemizeAppended(bool bFull);

    std::size_t m_nQueueBytes = kDefaultQueueBytes;
    std::size_t m_nBlockBytes = kBlockBytes;

    // The fetch's thread only.
    Block m_filling; // the block Append fills
    std::size_t m_nFilled = 0;
    std::size_t m_nItemized = 0; // of m_nFilled, the bytes already in items
    uint64_t m_nAppended = 0;
    std::vector<Item> m_unpublished;
    int m_nRecording = 0; // of the file begun last

    // Bytes the thread is done with (written or dropped).
    std::atomic<uint64_t> m_nDone{0};
    std::atomic<bool> m_bFileOpen{false};

    // The writer thread only.
    CRecordFile m_file;
    std::string m_strFilePath;
    int m_nFileRecording = 0;
    int m_nFailedRecording = -1;

    mutable std::mutex m_mutex;
    std::condition_variable m_cvWork;
    std::condition_variable m_cvIdle;
    std::deque<Item> m_items;
    std::vector<Block> m_freeBlocks; // warm, for reuse
    std::deque<RecordWriterFailure> m_failures;
    RecordFileIo m_io = kSystemRecordFileIo;
    bool m_bBusy = false;
    bool m_bStop = false;

    std::thread m_thread; // last: started once the rest is made
};
