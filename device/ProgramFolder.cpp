#include "ProgramFolder.h"

#include <unistd.h>

std::string ProgramFolder() {
    char szPath[4096];
    const ssize_t n = ::readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    if (n <= 0)
        return "./";
    const std::string strPath(szPath, static_cast<std::size_t>(n));
    return strPath.substr(0, strPath.rfind('/') + 1);
}
