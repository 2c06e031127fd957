// The writer thread's side of the journal beside a recording: opened with the
// recording's first file, every event written once what was handed over
// before it has reached the files, and the totals at the stop. An event's
// line is thus the whole lines the files held when it was written.
#include "JournalEvent.h"
#include "RecordWriter.h"

#include <filesystem>

void CRecordWriter::CarryEvent(Item& item) {
    Recording& rec = *m_pRec;
    if (rec.journal.IsOpen()) {
        AddToJournal(item.time, item.strText, item.fields);
    } else if (!rec.bJournalTried) {
        if (rec.pending.size() < kMaxPendingEvents)
            rec.pending.push_back({item.time, std::move(item.strText), std::move(item.fields)});
        else
            ++rec.nEventsLeftOut;
    }
    // A journal that could not be made or written: the recording goes on without it.
}

// After the recording's first file has been created as rec.strFilePath.
void CRecordWriter::OpenJournal() {
    Recording& rec = *m_pRec;
    rec.bJournalTried = true;
    const std::filesystem::path first = rec.strFilePath;
    const std::string strPath = JournalPathFor(first).string();
    int nErrno = 0;
    if (!rec.journal.Open(strPath, &nErrno)) {
        rec.pending.clear();
        Notify(RecordWriterNotice::Kind::JournalCreate, nErrno, strPath);
        return;
    }
    {
        const std::lock_guard lock(m_mutex);
        m_strJournalPath = strPath;
    }
    JsonValue fields = JsonValue::Object();
    fields.Add("first_file", first.filename().string());
    for (const JsonMember& member : rec.startFields.Members())
        fields.Add(member.strKey, member.value);
    if (rec.nEventsLeftOut != 0)
        fields.Add("events_left_out", rec.nEventsLeftOut);
    // Stamped when "Write Files" was switched on: what waited for the file came after.
    AddToJournal(rec.tSwitchedOn, JournalKind::kRecordingStarted, fields);
    for (const PendingEvent& event : rec.pending)
        AddToJournal(event.time, event.strKind, event.fields);
    rec.pending.clear();
    rec.nEventsLeftOut = 0;
}

void CRecordWriter::AddToJournal(Clock::time_point time, std::string_view strKind,
                                 const JsonValue& fields) {
    Recording& rec = *m_pRec;
    if (!rec.journal.IsOpen())
        return;
    int nErrno = 0;
    if (!rec.journal.AddAt(time, rec.figures.nLines, strKind, fields, &nErrno))
        Notify(RecordWriterNotice::Kind::JournalWrite, nErrno, rec.journal.Path());
}

// The last file is closed first, so that the totals are what the files hold.
void CRecordWriter::EndRecording(const Item& item) {
    Recording& rec = *m_pRec;
    rec.bFileWanted = false;
    CloseFile();
    rec.figures.nLinesNotRecorded = rec.nMarkersLost + item.nCount;
    rec.figures.bEnded = true;
    rec.pending.clear();
    if (rec.journal.IsOpen()) {
        AddToJournal(item.time, JournalKind::kRecordingStopped,
                     JsonValue::Object()
                         .Add("why", item.strText)
                         .Add("lines", rec.figures.nLines)
                         .Add("bytes", rec.figures.nBytes)
                         .Add("files", rec.figures.nFiles)
                         .Add("lines_not_recorded", rec.figures.nLinesNotRecorded));
        const std::string strPath = rec.journal.Path();
        int nErrno = 0;
        if (!rec.journal.Close(&nErrno))
            Notify(RecordWriterNotice::Kind::JournalComplete, nErrno, strPath);
    }
    Notify(RecordWriterNotice::Kind::Ended);
}
