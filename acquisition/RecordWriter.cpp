/*
 * The recorder's two sides meet here: the fetch's thread copies bytes into blocks and queues
 * control items, and the writer thread carries them in order. Append fills m_filling, and
 * ItemizeAppended turns the bytes filled since the last item into a Data item. Each control item
 * first itemizes what was appended before it, so the thread sees bytes and events in the order
 * they were handed over. Publish moves m_unpublished under m_mutex into m_items and wakes Run. Run
 * takes items one at a time, carries each without the lock, and keeps emptied blocks warm for
 * reuse.
 */
#include "RecordWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace {
constexpr std::chrono::seconds kFreeBlocksAfter{2};
constexpr std::size_t kHugePageBytes = 2 * 1024 * 1024;
constexpr std::size_t kPageBytes = 4096;
} // namespace

void CRecordWriter::FreeBlock::operator()(char* p) const { std::free(p); }

// The queue grows while the disk lags, and each fresh page costs a fault when
// the fetch first fills it: far dearer than the copy on a virtual machine.
// Blocks in huge pages, where the system gives them, take two faults instead
// of a thousand.
CRecordWriter::Block CRecordWriter::NewBlock(std::size_t nBytes) {
    // Only a size that is a whole number of huge pages gets their alignment: the default 4 MiB
    // block does, while a 1.25 MiB block (a 10 MiB queue) gets page alignment. The size is rounded
    // up to whole pages, as aligned_alloc needs a multiple of the alignment.
    const bool bHuge = nBytes % kHugePageBytes == 0;
    void* p = std::aligned_alloc(bHuge ? kHugePageBytes : kPageBytes,
                                 (nBytes + kPageBytes - 1) & ~(kPageBytes - 1));
    if (p == nullptr)
        throw std::bad_alloc();
    if (bHuge)
        ::madvise(p, nBytes, MADV_HUGEPAGE);
    return Block(static_cast<char*>(p));
}

CRecordWriter::CRecordWriter() : m_thread([this] { Run(); }) {}

CRecordWriter::~CRecordWriter() {
    // Publish first, so the unpublished items and the bytes of a block still being filled reach
    // the thread. Run returns only once m_items is empty, so the join waits until all of it is
    // carried.
    Publish();
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_cvWork.notify_one();
    m_thread.join();
}

std::size_t CRecordWriter::FreeBytes() const {
    // m_nDone is advanced by the writer thread. With a 256 MiB queue, 300 MiB appended and 100 MiB
    // done, 200 MiB are queued and 56 MiB are free. A queue at or past its size gives 0 rather
    // than wrapping around.
    const uint64_t nQueued = m_nAppended - m_nDone.load();
    return nQueued >= m_nQueueBytes ? 0 : m_nQueueBytes - static_cast<std::size_t>(nQueued);
}

void CRecordWriter::StartRecording(int nRecording, Clock::time_point tSwitchedOn,
                                   LocalTimeSource pfnLocalTime) {
    ItemizeAppended(false);
    m_nRecording = nRecording;
    Item item(Kind::Start);
    item.nRecording = nRecording;
    item.time = tSwitchedOn;
    item.pfnLocalTime = pfnLocalTime;
    m_unpublished.push_back(std::move(item));
}

void CRecordWriter::BeginFile(JsonValue startFields) {
    ItemizeAppended(false);
    Item item(Kind::Begin);
    item.nRecording = m_nRecording;
    item.fields = std::move(startFields);
    m_unpublished.push_back(std::move(item));
}

void CRecordWriter::Event(Clock::time_point time, std::string strKind, JsonValue fields) {
    ItemizeAppended(false);
    Item item(Kind::Event);
    item.nRecording = m_nRecording;
    item.time = time;
    item.strText = std::move(strKind);
    item.fields = std::move(fields);
    m_unpublished.push_back(std::move(item));
}

void CRecordWriter::StopRecording(Clock::time_point time, const char* szWhy,
                                  uint64_t nLinesLeftOut) {
    ItemizeAppended(false);
    Item item(Kind::Stop);
    item.nRecording = m_nRecording;
    item.time = time;
    item.strText = szWhy;
    item.nCount = nLinesLeftOut;
    m_unpublished.push_back(std::move(item));
}

void CRecordWriter::Append(const void* pData, std::size_t nBytes) {
    const char* pBytes = static_cast<const char*>(pData);
    // Counted before copying, so FreeBytes already counts these bytes as queued.
    m_nAppended += nBytes;
    while (nBytes > 0) {
        if (!m_filling) {
            {
                const std::lock_guard lock(m_mutex);
                if (!m_freeBlocks.empty()) {
                    m_filling = std::move(m_freeBlocks.back());
                    m_freeBlocks.pop_back();
                }
            }
            // A new block is made outside the lock, and only when no warm one is left.
            if (!m_filling)
                m_filling = NewBlock(m_nBlockBytes);
        }
        // With 4 MiB blocks, 3 MiB filled and 2 MiB to append, the first piece is 1 MiB. It fills
        // the block, which is handed over at once, and the remaining 1 MiB goes to a second block.
        const std::size_t nPiece = std::min(nBytes, m_nBlockBytes - m_nFilled);
        std::memcpy(m_filling.get() + m_nFilled, pBytes, nPiece);
        m_nFilled += nPiece;
        pBytes += nPiece;
        nBytes -= nPiece;
        if (m_nFilled == m_nBlockBytes) {
            ItemizeAppended(true);
            Publish(); // the disk starts on a long fetch before it ends
        }
    }
}

void CRecordWriter::EndFile() {
    ItemizeAppended(false);
    Item item(Kind::End);
    item.nRecording = m_nRecording;
    m_unpublished.push_back(std::move(item));
}

// The thread may write a block's earlier bytes while later ones are copied in
// behind them; the block itself goes with its last bytes, once it is full.
void CRecordWriter::ItemizeAppended(bool bFull) {
    if (!m_filling || (m_nFilled == m_nItemized && !bFull))
        return;
    Item item(Kind::Data);
    // pData points into the block that is still being filled. The thread reads only these nBytes
    // while the fetch copies in behind them. The block stays alive because the item that owns it
    // comes last.
    item.pData = m_filling.get() + m_nItemized;
    item.nBytes = m_nFilled - m_nItemized;
    item.nRecording = m_nRecording;
    if (bFull) {
        item.block = std::move(m_filling);
        m_nFilled = 0;
        m_nItemized = 0;
    } else {
        m_nItemized = m_nFilled;
    }
    m_unpublished.push_back(std::move(item));
}

void CRecordWriter::Publish() {
    ItemizeAppended(false);
    if (m_unpublished.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        for (Item& item : m_unpublished) {
            // Counted here, under the lock, and counted down in Run once carried. StopNear then
            // covers a stop that is published but not yet done.
            m_nStopsQueued += item.kind == Kind::Stop;
            m_items.push_back(std::move(item));
        }
    }
    m_unpublished.clear();
    m_cvWork.notify_one();
}

void CRecordWriter::WaitUntilWritten() {
    Publish();
    std::unique_lock lock(m_mutex);
    m_cvIdle.wait(lock, [this] {
        // The second case returns while the thread keeps retrying a file and no stop is queued;
        // waiting for the queue to empty would then last as long as the file cannot be created.
        return (m_items.empty() && !m_bBusy) || (m_bWaitingForFile && !StopNear());
    });
}

std::optional<RecordWriterNotice> CRecordWriter::TakeNotice() {
    const std::lock_guard lock(m_mutex);
    if (m_notices.empty())
        return std::nullopt;
    RecordWriterNotice notice = std::move(m_notices.front());
    m_notices.pop_front();
    return notice;
}

RecordedFigures CRecordWriter::Figures() const {
    const std::lock_guard lock(m_mutex);
    return m_figures;
}

std::vector<std::string> CRecordWriter::Files() const {
    const std::lock_guard lock(m_mutex);
    return m_files;
}

std::string CRecordWriter::JournalPath() const {
    const std::lock_guard lock(m_mutex);
    return m_strJournalPath;
}

// Under the lock: the recording being written is stopped, or the thread is.
bool CRecordWriter::StopNear() const {
    return m_bStop || m_nStopsQueued > 0;
}

void CRecordWriter::Notify(RecordWriterNotice::Kind kind, int nErrno, std::string strPath,
                           const char* szWhat) {
    // m_pRec belongs to the writer thread, so Notify is only called there. The lock guards only
    // the queue of notices.
    RecordWriterNotice notice{kind, m_pRec->nRecording, nErrno, std::move(strPath), szWhat,
                              m_pRec->figures};
    const std::lock_guard lock(m_mutex);
    m_notices.push_back(std::move(notice));
}

void CRecordWriter::SetIo(const RecordFileIo& io) {
    const std::lock_guard lock(m_mutex);
    m_io = io;
}

void CRecordWriter::SetQueueBytes(std::size_t nBytes) {
    m_nQueueBytes = nBytes;
    // A 16 MiB queue gives 2 MiB blocks, while 256 MiB gives 4 MiB. Blocks of the old size are
    // dropped so Append never reuses one of a different length.
    m_nBlockBytes = std::min(kBlockBytes, nBytes / 8);
    m_filling.reset();
    m_nFilled = 0;
    m_nItemized = 0;
    const std::lock_guard lock(m_mutex);
    m_freeBlocks.clear();
}

void CRecordWriter::Run() {
    const auto workOrStop = [this] { return m_bStop || !m_items.empty(); };
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_bBusy = false;
        // Each time the thread runs out of work, it tells WaitUntilWritten to check its condition
        // again.
        m_cvIdle.notify_all();
        // A burst's blocks beyond the warm few go once nothing has come for a
        // while; while recording they are filled again and again.
        if (!m_cvWork.wait_for(lock, kFreeBlocksAfter, workOrStop)) {
            if (m_freeBlocks.size() > kWarmBlocks)
                m_freeBlocks.resize(kWarmBlocks);
            m_cvWork.wait(lock, workOrStop);
        }
        // Woken with no items, m_bStop must be set. A stop therefore never ends the thread ahead
        // of queued work.
        if (m_items.empty())
            return;
        Item item = std::move(m_items.front());
        m_items.pop_front();
        m_bBusy = true;
        // Counted down only once carried out, so that a wait for the file
        // it was queued behind ends.
        const bool bStopItem = item.kind == Kind::Stop;
        // Copied under the lock, so that SetIo does not race with the carrying.
        const RecordFileIo io = m_io;
        lock.unlock();
        Carry(item, io);
        lock.lock();
        m_nStopsQueued -= bStopItem;
        // Every byte of the block has been carried by now, so it can be filled again.
        if (item.block)
            m_freeBlocks.push_back(std::move(item.block));
    }
}
