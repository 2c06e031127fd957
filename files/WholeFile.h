// A file written whole or not at all. Its bytes go to a name of its own beside
// the target, made so that it never meets a file already there; the file is
// flushed to the disk and checked at its close, and only then renamed onto the
// target. A failure at any step leaves the target as it was, no temporary file
// behind, and the system's reason. The target must be a new name or a regular
// file that may be written: a folder, a device, a FIFO or a socket is refused,
// never replaced. A link is followed: the file it names is replaced.
#pragma once

#include <string>
#include <string_view>

class CWholeFile {
public:
    CWholeFile() = default;
    CWholeFile(const CWholeFile&) = delete;
    CWholeFile& operator=(const CWholeFile&) = delete;
    CWholeFile(CWholeFile&& other) noexcept;
    CWholeFile& operator=(CWholeFile&&) = delete;
    // A file written and not committed is removed.
    ~CWholeFile();

    // Writes bytes beside strPath; false with the reason ("No space left on
    // device", "it is a FIFO, not a regular file").
    bool Write(const std::string& strPath, std::string_view bytes, std::string& strReason);
    // Gives the written file the target's name; false with the system's reason.
    bool Commit(std::string& strReason);

private:
    std::string m_strTarget;
    std::string m_strTemporary; // empty once committed or removed
};

// Write and Commit in one.
bool WriteWholeFile(const std::string& strPath, std::string_view bytes, std::string& strReason);
