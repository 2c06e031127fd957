/*
 * Opens a shared library with dlopen and fills a TorvApi by one dlsym lookup per listed function;
 * the new handle and table replace the held ones only once every lookup succeeded, and the
 * destructor closes the handle held last.
 */
#include "TorvLoader.h"

#include <dlfcn.h>

CTorvLibrary::~CTorvLibrary() {
    if (m_hLibrary != nullptr)
        dlclose(m_hLibrary);
}

bool CTorvLibrary::Load(const std::string& strPath, std::string& strError) {
    // Never unmapped: a monitor thread left behind inside a call that does not
    // return must find the library's code there if the call ever returns.
    void* hLibrary = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (hLibrary == nullptr) {
        const char* szReason = dlerror();
        strError = "Cannot load the device library " + strPath + ": " +
                   (szReason != nullptr ? szReason : "unknown reason");
        return false;
    }

    TorvApi api;
    std::string strMissing;
#define TORV_RESOLVE(name)                                                                         \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(hLibrary, #name));                       \
    if (api.name == nullptr && strMissing.empty())                                                 \
        strMissing = #name;
    // strMissing keeps only the first name, in the list's order, whose lookup failed.
    TORV_FOR_EACH_FUNCTION(TORV_RESOLVE)
#undef TORV_RESOLVE

    if (!strMissing.empty()) {
        // The earlier library and its table stay in use; only the new handle is closed.
        dlclose(hLibrary);
        strError = "The device library " + strPath + " has no function " + strMissing + ".";
        return false;
    }
    if (m_hLibrary != nullptr)
        dlclose(m_hLibrary);
    m_hLibrary = hLibrary;
    m_api = api;
    return true;
}
