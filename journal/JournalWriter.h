// Writes a journal as the events happen. Each event goes to the file in one
// write call as soon as it is added, without a buffer of the program's own, so
// that a crash of the program keeps every event added before it; the file is
// synchronised to the disk when it is closed.
#pragma once

#include "JsonValue.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

class CJournalWriter {
public:
    CJournalWriter() = default;
    CJournalWriter(const CJournalWriter&) = delete;
    CJournalWriter& operator=(const CJournalWriter&) = delete;
    ~CJournalWriter(); // closes

    // Creates the file, never replacing one; false with errno, the writer
    // closed. An open journal is closed first.
    bool Open(const std::string& strPath, int* pnErrno);
    bool IsOpen() const;
    std::string Path() const;

    // One event: fields is an object (anything else adds no field). False
    // with errno when the write failed: the journal is then closed, so that
    // only its last line can be cut short.
    bool Add(uint64_t nLine, std::string_view strKind, const JsonValue& fields, int* pnErrno);
    // An event that happened at time, before it could be written.
    bool AddAt(std::chrono::system_clock::time_point time, uint64_t nLine, std::string_view strKind,
               const JsonValue& fields, int* pnErrno);
    // Synchronises and closes; false with errno when that failed.
    bool Close(int* pnErrno = nullptr);

    // The clock that stamps the events (replaceable in tests).
    std::chrono::system_clock::time_point (*m_pfnNow)() = &std::chrono::system_clock::now;

private:
    bool AddLocked(std::chrono::system_clock::time_point time, uint64_t nLine,
                   std::string_view strKind, const JsonValue& fields, int* pnErrno);
    bool CloseLocked(int* pnErrno);

    mutable std::mutex m_mutex; // a writer may be shared between threads
    int m_fd = -1;
    std::string m_strPath;
};

// t as the journal writes it: "2026-12-14T17:30:37.123Z".
std::string JournalTime(std::chrono::system_clock::time_point t);
