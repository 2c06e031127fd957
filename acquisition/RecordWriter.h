// The recorder's writer thread. The fetch hands it the bytes to record, and the
// events of the journal beside them, through a bounded queue and never waits
// for the disk: a disk that stalls while the kernel flushes, or one slower
// than the stream (a USB stick, a network share), then costs queue space
// rather than a window that stops answering and a device queue that
// overflows. The thread alone creates, writes, flushes and closes the
// recording files and the journal, in the order things were handed over, and
// counts what reached them: a recording's figures are what its files hold.
//
// A file is created when its first bytes reach the thread, so that a crash
// leaves no empty one behind. A file that cannot be created (a full inode
// table, a folder made read-only, a share that went away) is tried again
// every few tens of milliseconds, named after the time then, while the queue
// fills up behind it; the fetch then leaves lines out whole, as for a slow
// disk. Once its recording has been stopped the thread tries once more, then
// gives the rest up and counts its lines as not recorded.
//
// The queue is a chain of blocks that grows only as far as the disk lags: a
// fetch brings a whole rendering period's stream at once (80 MB at full rate
// and 200 ms), which the disk then takes in its own time. Each hand-over is a
// piece of a block, so small fetches fill a block together. Blocks come back to
// be filled again while still warm (fresh memory costs a page fault a page),
// and those beyond a few are freed once the thread has been idle for a while.
#pragma once

#include "JournalWriter.h"
#include "JsonValue.h"
#include "RecordFile.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// What a recording's files hold, as the writer thread counted what reached them.
struct RecordedFigures {
    int nRecording = 0; // the recording they belong to; 0 before the first
    uint64_t nBytes = 0;
    // Whole lines, as framing the files again counts them: a line is whole
    // once the marker of the next one is in the files.
    uint64_t nLines = 0;
    int nFiles = 0;
    // Lines that reached the thread but not the files (a write that failed,
    // a file that could not be created), counted by their markers. Once the
    // recording has ended, those the fetch left out too.
    uint64_t nLinesNotRecorded = 0;
    bool bEnded = false; // the stop has been carried out: the figures are final
};

// What the thread tells the fetch's thread, in the order it happened.
struct RecordWriterNotice {
    enum class Kind {
        Created,         // strPath was created and takes the recording's next bytes
        Waiting,         // strPath could not be created (nErrno); tried again
        Failed,          // szWhat strPath: nErrno; the recording's files end there
        JournalCreate,   // the journal strPath could not be created (nErrno)
        JournalWrite,    // the journal strPath could not be written (nErrno)
        JournalComplete, // the journal strPath could not be synced or closed (nErrno)
        Ended,           // the recording's stop is carried out: figures are final
    };
    Kind kind;
    int nRecording;
    int nErrno = 0;
    std::string strPath;
    // Failed: "Cannot write recording file" or "Recording file could not be completed".
    const char* szWhat = "";
    RecordedFigures figures; // Ended
};

class CRecordWriter {
public:
    CRecordWriter();
    CRecordWriter(const CRecordWriter&) = delete;
    CRecordWriter& operator=(const CRecordWriter&) = delete;
    // Writes and closes everything handed over, then ends the thread.
    ~CRecordWriter();

    using Clock = std::chrono::system_clock;
    using LocalTimeSource = std::tm (*)();

    // The rest is for one thread, the fetch's. A recording's items come
    // between its StartRecording and its StopRecording.

    // Recording nRecording was switched on at tSwitchedOn; its files are named
    // after the local time pfnLocalTime tells when each is created.
    void StartRecording(int nRecording, Clock::time_point tSwitchedOn,
                        LocalTimeSource pfnLocalTime);
    // The next bytes begin a new file, in the record folder as it is when the
    // file is created. For a recording's first file, startFields are the
    // journal's "recording_started" fields after its file name.
    void BeginFile(JsonValue startFields = JsonValue());
    // The bytes Append may take now.
    std::size_t FreeBytes() const;
    // The most the queue holds.
    std::size_t QueueBytes() const { return m_nQueueBytes; }
    // Copies nBytes, at most FreeBytes(), behind what was appended before.
    void Append(const void* pData, std::size_t nBytes);
    // The file begun last is complete: the thread flushes it to the disk and
    // closes it.
    void EndFile();
    // An event for the journal, at the whole lines the files hold once
    // everything handed over before it is written. Events before the
    // recording's first file is created wait for it.
    void Event(Clock::time_point time, std::string strKind, JsonValue fields);
    // The recording ends: its journal gets the totals (szWhy, and with those
    // the thread could not write, the lines the fetch left out) and is closed.
    void StopRecording(Clock::time_point time, const char* szWhy, uint64_t nLinesLeftOut);
    // Hands what was given since the last call to the thread (a block's
    // bytes go as soon as it is full).
    void Publish();
    // Waits until everything handed over is written or given up and its
    // files closed, or until the thread waits for a file of a recording that
    // is not stopped.
    void WaitUntilWritten();
    // The oldest notice not yet taken.
    std::optional<RecordWriterNotice> TakeNotice();
    // The figures of the recording the thread worked on last.
    RecordedFigures Figures() const;
    // The files that recording created, in order, and its journal (empty
    // while there is none).
    std::vector<std::string> Files() const;
    std::string JournalPath() const;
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
    // How often a file that cannot be created is tried again.
    static constexpr std::chrono::milliseconds kCreateRetry{50};
    // Events kept while the first file cannot be created; a recording that
    // waits that long has more to tell than its journal.
    static constexpr std::size_t kMaxPendingEvents = 10000;

private:
    struct FreeBlock {
        void operator()(char* p) const;
    };
    using Block = std::unique_ptr<char, FreeBlock>;
    static Block NewBlock(std::size_t nBytes);
    enum class Kind { Start, Begin, Data, End, Event, Stop };
    struct Item {
        explicit Item(Kind k) : kind(k) {}
        Kind kind;
        const char* pData = nullptr; // Data: nBytes of a block
        std::size_t nBytes = 0;
        Block block; // Data: the block, with its last bytes
        int nRecording = 0;
        Clock::time_point time{};               // Start, Event, Stop
        LocalTimeSource pfnLocalTime = nullptr; // Start
        std::string strText;                    // Event: kind; Stop: why
        JsonValue fields;                       // Begin: start fields; Event
        uint64_t nCount = 0;                    // Stop: lines the fetch left out
    };
    struct PendingEvent {
        Clock::time_point time;
        std::string strKind;
        JsonValue fields;
    };
    // The writer thread's own view of the recording it works on.
    struct Recording {
        int nRecording = 0;
        Clock::time_point tSwitchedOn{};
        LocalTimeSource pfnLocalTime = nullptr;
        bool bFileWanted = false; // a file was begun: the next bytes create it
        JsonValue startFields;
        int nCreateErrno = 0; // the reason last said for a file not created
        bool bLosing = false; // a failure or a file given up: the rest is lost
        std::string strFilePath;
        uint64_t nMarkers = 0;     // in the files
        uint64_t nMarkersLost = 0; // in what reached the thread but not the files
        uint16_t wLastWritten = 0; // for a marker across two writes
        uint16_t wLastHanded = 0;  // for one across the end of what was written
        RecordedFigures figures;
        std::vector<std::string> files;
        CJournalWriter journal;
        bool bJournalTried = false;
        std::vector<PendingEvent> pending; // until the first file is created
        uint64_t nEventsLeftOut = 0;       // beyond what may wait
    };

    void Run();
    void Carry(Item& item, const RecordFileIo& io);
    // The items of the recording's files, and of its journal.
    void Start(Item& item);
    void Write(const Item& item, const RecordFileIo& io);
    void CloseFile();
    bool CreateWantedFile(const RecordFileIo& io);
    int TryCreate(const RecordFileIo& io);
    void Lose(const char* pData, std::size_t nBytes);
    void CountWritten(const char* pData, std::size_t nBytes);
    void Fail(const char* szWhat, int nErrno);
    void CarryEvent(Item& item);
    void OpenJournal();
    void AddToJournal(Clock::time_point time, std::string_view strKind, const JsonValue& fields);
    void EndRecording(const Item& item);
    // A notice of the recording the thread works on.
    void Notify(RecordWriterNotice::Kind kind, int nErrno = 0, std::string strPath = {},
                const char* szWhat = "");
    void PublishFigures();
    bool StopNear() const;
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
    int m_nRecording = 0; // of the items handed over last

    // Bytes the thread is done with (written or given up).
    std::atomic<uint64_t> m_nDone{0};
    std::atomic<bool> m_bFileOpen{false};

    // The writer thread only.
    CRecordFile m_file;
    std::unique_ptr<Recording> m_pRec; // from the first StartRecording on

    mutable std::mutex m_mutex;
    std::condition_variable m_cvWork;
    std::condition_variable m_cvIdle;
    std::deque<Item> m_items;
    std::vector<Block> m_freeBlocks; // warm, for reuse
    std::deque<RecordWriterNotice> m_notices;
    RecordedFigures m_figures;           // a copy of m_rec's, for the fetch's thread
    std::vector<std::string> m_files;    // likewise
    std::string m_strJournalPath;        // likewise
    RecordFileIo m_io = kSystemRecordFileIo;
    int m_nStopsQueued = 0;      // StopRecording items handed over and not yet carried out
    bool m_bWaitingForFile = false;
    bool m_bBusy = false;
    bool m_bStop = false;

    std::thread m_thread; // last: started once the rest is made
};
