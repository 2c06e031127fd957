// Loads the device library at run time, so that a vendor build dropped beside
// the program replaces the bundled simulator without a rebuild.
#pragma once

#include "TorvApi.h"

#include <string>

inline constexpr const char* kTorvLibraryFileName = "libTORV.so";

class CTorvLibrary {
public:
    CTorvLibrary() = default;
    CTorvLibrary(const CTorvLibrary&) = delete;
    CTorvLibrary& operator=(const CTorvLibrary&) = delete;
    ~CTorvLibrary();

    // Loads strPath and resolves all 38 functions. On failure returns false with
    // a message naming the file and the loader's reason or the missing function;
    // no function pointer is then set.
    bool Load(const std::string& strPath, std::string& strError);

    const TorvApi& Api() const { return m_api; }

private:
    void* m_hLibrary = nullptr;
    TorvApi m_api;
};
