// A file written whole or not at all. Its bytes go to a name of its own beside
// the target, made so that it never meets a file already there; the file's data
// are flushed to the disk and checked at its close, and only then is it renamed
// onto the target and the folder's new entry flushed too, so that a power cut
// leaves either the old file or the new one. A failure before the rename
// leaves the target as it was, no temporary file behind, and the system's
// reason. The target must be a new name or a regular
// file that may be written: a folder, a device, a FIFO or a socket is refused,
// never replaced. A link is followed: the file it names is replaced.
#pragma once

#include <string>
#include <string_view>

// The system calls that put a written file on the disk; tests replace them to
// see their order or to make the disk fail.
struct WholeFileIo {
    int (*pfnDataSync)(int fd); // the written file's
    int (*pfnRename)(const char* szFrom, const char* szTo);
    int (*pfnSync)(int fd); // the folder's, after the rename
};

extern const WholeFileIo kSystemWholeFileIo;

class CWholeFile {
public:
    explicit CWholeFile(const WholeFileIo& io = kSystemWholeFileIo) : m_io(io) {}
    CWholeFile(const CWholeFile&) = delete;
    CWholeFile& operator=(const CWholeFile&) = delete;
    CWholeFile(CWholeFile&& other) noexcept;
    CWholeFile& operator=(CWholeFile&&) = delete;
    // A file written and not committed is removed.
    ~CWholeFile();

    // Writes bytes beside strPath; false with the reason ("No space left on
    // device", "it is a FIFO, not a regular file").
    bool Write(const std::string& strPath, std::string_view bytes, std::string& strReason);
    // Gives the written file the target's name and flushes the folder; false
    // with the system's reason. A folder that failed to flush holds the new
    // file, which a power cut may still take back.
    bool Commit(std::string& strReason);

private:
    WholeFileIo m_io;
    std::string m_strTarget;
    std::string m_strTemporary; // empty once committed or removed
};

// Write and Commit in one.
bool WriteWholeFile(const std::string& strPath, std::string_view bytes, std::string& strReason,
                    const WholeFileIo& io = kSystemWholeFileIo);
