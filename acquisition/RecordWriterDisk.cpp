// The writer thread's side of the recording files: each created when its first
// bytes come, written, closed, and what reached it counted.
#include "AcquisitionBuffers.h"
#include "LineMarker.h"
#include "RecordWriter.h"
#include "RecordingNames.h"

#include <cerrno>
#include <unistd.h>

namespace {
// A second's names: the first file of it and "_2" to "_100000".
constexpr int kMaxSameSecondFiles = 100000;

// The markers in nBytes of samples at pData, one across their start included
// (wLast: the sample before them), and wLast moved on to their last.
uint64_t CountMarkers(const char* pData, std::size_t nBytes, uint16_t& wLast) {
    const auto* p = reinterpret_cast<const uint16_t*>(pData);
    const int nSamples = static_cast<int>(nBytes / 2);
    if (nSamples == 0)
        return 0;
    uint64_t n = wLast == LINE_MARKER_FIRST && p[0] == LINE_MARKER_SECOND;
    n += static_cast<uint64_t>(CountLineMarkers(p, nSamples));
    wLast = p[nSamples - 1];
    return n;
}
} // namespace

void CRecordWriter::Carry(Item& item, const RecordFileIo& io) {
    if (item.kind == Kind::Start) {
        Start(item);
    } else if (m_pRec) {
        switch (item.kind) {
        case Kind::Begin:
            CloseFile();
            m_pRec->bFileWanted = true;
            if (item.fields.GetType() != JsonValue::Type::Null)
                m_pRec->startFields = std::move(item.fields);
            break;
        case Kind::Data:
            Write(item, io);
            break;
        case Kind::End:
            m_pRec->bFileWanted = false;
            CloseFile();
            break;
        case Kind::Event:
            CarryEvent(item);
            break;
        case Kind::Stop:
            EndRecording(item);
            break;
        case Kind::Start:
            break;
        }
    }
    if (item.kind == Kind::Data)
        m_nDone += item.nBytes;
    PublishFigures();
}

void CRecordWriter::Start(Item& item) {
    CloseFile();
    m_pRec = std::make_unique<Recording>();
    m_pRec->nRecording = item.nRecording;
    m_pRec->tSwitchedOn = item.time;
    m_pRec->pfnLocalTime = item.pfnLocalTime;
    m_pRec->figures.nRecording = item.nRecording;
    const std::lock_guard lock(m_mutex);
    m_files.clear();
    m_strJournalPath.clear();
}

// What reached the file is counted; the rest of a write that failed, and
// everything after it, is lost, and only its lines are counted.
void CRecordWriter::Write(const Item& item, const RecordFileIo& io) {
    Recording& rec = *m_pRec;
    if (!rec.bLosing && rec.bFileWanted && !CreateWantedFile(io))
        rec.bLosing = true;
    if (rec.bLosing || !m_file.IsOpen()) {
        Lose(item.pData, item.nBytes);
        return;
    }
    const std::size_t nBefore = m_file.BytesInFile();
    // What the file gathers reaches it at the item's end.
    int nError = m_file.Write(item.pData, item.nBytes);
    if (nError == 0)
        nError = m_file.Flush();
    const std::size_t nWritten = (m_file.BytesInFile() - nBefore) & ~std::size_t{1};
    CountWritten(item.pData, nWritten);
    if (nError != 0) {
        Lose(item.pData + nWritten, item.nBytes - nWritten);
        Fail("Cannot write recording file", nError);
    }
}

void CRecordWriter::CountWritten(const char* pData, std::size_t nBytes) {
    Recording& rec = *m_pRec;
    rec.nMarkers += CountMarkers(pData, nBytes, rec.wLastWritten);
    if (nBytes >= 2)
        rec.wLastHanded = rec.wLastWritten;
    rec.figures.nBytes += nBytes;
    rec.figures.nLines = rec.nMarkers > 0 ? rec.nMarkers - 1 : 0;
}

// A marker whose second word is lost is a line the files do not hold.
void CRecordWriter::Lose(const char* pData, std::size_t nBytes) {
    Recording& rec = *m_pRec;
    rec.nMarkersLost += CountMarkers(pData, nBytes, rec.wLastHanded);
    rec.figures.nLinesNotRecorded = rec.nMarkersLost;
}

// The file begun last, for its first bytes. It is tried again every
// kCreateRetry while its recording goes on, and once more after its stop;
// false when it was given up.
bool CRecordWriter::CreateWantedFile(const RecordFileIo& io) {
    Recording& rec = *m_pRec;
    for (;;) {
        bool bLastTry = false;
        {
            const std::lock_guard lock(m_mutex);
            bLastTry = StopNear();
        }
        const int nErrno = TryCreate(io);
        if (nErrno == 0)
            return true;
        // Said when the waiting begins or its reason changes, not at every try.
        if (nErrno != rec.nCreateErrno) {
            rec.nCreateErrno = nErrno;
            Notify(RecordWriterNotice::Kind::Waiting, nErrno, rec.strFilePath);
        }
        if (bLastTry)
            return false;
        std::unique_lock lock(m_mutex);
        m_bWaitingForFile = true;
        m_cvIdle.notify_all();
        m_cvWork.wait_for(lock, kCreateRetry, [this] { return StopNear(); });
        m_bWaitingForFile = false;
    }
}

// 0, or the errno of the failure. A file is never replaced: one begun in the
// same second as another takes the next free "_n" name.
int CRecordWriter::TryCreate(const RecordFileIo& io) {
    Recording& rec = *m_pRec;
    const std::tm t = rec.pfnLocalTime();
    const std::string strFolder = RecordFolder();
    int nErrno = EEXIST;
    int fd = -1;
    for (int n = 1; n <= kMaxSameSecondFiles && nErrno == EEXIST; ++n) {
        rec.strFilePath = strFolder + RecordingFileName(t, n);
        nErrno = CRecordFile::CreateNew(rec.strFilePath, &fd);
    }
    if (nErrno != 0)
        return nErrno;
    m_file.SetIo(io);
    m_file.Adopt(fd);
    m_bFileOpen = true;
    rec.bFileWanted = false;
    rec.nCreateErrno = 0;
    ++rec.figures.nFiles;
    rec.files.push_back(rec.strFilePath);
    {
        const std::lock_guard lock(m_mutex);
        m_files = rec.files;
    }
    Notify(RecordWriterNotice::Kind::Created, 0, rec.strFilePath);
    if (!rec.bJournalTried)
        OpenJournal();
    return 0;
}

void CRecordWriter::CloseFile() {
    if (!m_file.IsOpen())
        return;
    m_bFileOpen = false;
    if (const int nError = m_file.Close(); nError != 0)
        Fail("Recording file could not be completed", nError);
}

// The recording's files end with the one that failed; one left empty is
// removed, so that no file claims a part of the recording it does not hold.
void CRecordWriter::Fail(const char* szWhat, int nErrno) {
    Recording& rec = *m_pRec;
    m_file.Close();
    m_bFileOpen = false;
    rec.bLosing = true;
    if (m_file.BytesInFile() == 0 && ::unlink(rec.strFilePath.c_str()) == 0) {
        --rec.figures.nFiles;
        rec.files.pop_back();
        const std::lock_guard lock(m_mutex);
        m_files = rec.files;
    }
    Notify(RecordWriterNotice::Kind::Failed, nErrno, rec.strFilePath, szWhat);
}

void CRecordWriter::PublishFigures() {
    if (!m_pRec)
        return;
    const std::lock_guard lock(m_mutex);
    m_figures = m_pRec->figures;
}
