/*
 * Works out where the program lives and where its files go. ProgramFolder reads the executable's
 * path, FolderWritable judges whether that folder may hold the program's files, and
 * ChooseFileFolders turns that answer and the home and configuration values into the state and
 * record folders, which UserFileFolders takes from this process. MakeFolder creates a folder with
 * its parents, and DeviceLibraryPath picks the device library from an option, the environment or
 * the program's folder.
 */
#include "ProgramFolder.h"
#include "TorvLoader.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kFolderName[] = "Vazi_ZADOZAV/";

std::string Environment(const char* szName) {
    const char* szValue = std::getenv(szName);
    return szValue != nullptr ? szValue : "";
}

// For root, whom access() lets write anywhere: a write bit in the mode.
bool ModeLetsWrite(const struct stat& info) {
    // A non-root caller has already been judged by access(), so only root needs the mode check; a
    // folder of mode 0555 is then refused even to root.
    return ::geteuid() != 0 || (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

} // namespace

std::string ProgramFolder() {
    char szPath[4096];
    // readlink adds no NUL, so its returned length is kept; when it fails the current folder is
    // used.
    const ssize_t n = ::readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    if (n <= 0)
        return "./";
    const std::string strPath(szPath, static_cast<std::size_t>(n));
    // Cut after the last '/', keeping it: /opt/vazi/vazi-cli gives /opt/vazi/.
    return strPath.substr(0, strPath.rfind('/') + 1);
}

bool FolderWritable(const std::string& strFolder) {
    struct stat info {};
    return ::stat(strFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::access(strFolder.c_str(), W_OK) == 0 && ModeLetsWrite(info);
}

std::string WithTrailingSlash(std::string strFolder) {
    if (strFolder.empty() || strFolder.back() != '/')
        strFolder += '/';
    return strFolder;
}

FileFolders ChooseFileFolders(const std::string& strProgramFolder, bool bProgramFolderWritable,
                              const std::string& strChosenRecordFolder, const std::string& strHome,
                              const std::string& strConfigHome) {
    FileFolders folders;
    // An empty home becomes the root folder, so the recording folder is then /Vazi_ZADOZAV/.
    const std::string strHomeFolder = WithTrailingSlash(strHome.empty() ? "/" : strHome);
    // A relative XDG_CONFIG_HOME is invalid and ignored.
    const std::string strConfig = !strConfigHome.empty() && strConfigHome.front() == '/'
                                      ? WithTrailingSlash(strConfigHome)
                                      : strHomeFolder + ".config/";
    folders.strState = bProgramFolderWritable ? strProgramFolder : strConfig + kFolderName;
    if (!strChosenRecordFolder.empty())
        folders.strRecord = WithTrailingSlash(strChosenRecordFolder);
    else
        folders.strRecord = bProgramFolderWritable ? strProgramFolder : strHomeFolder + kFolderName;
    return folders;
}

FileFolders UserFileFolders(const std::string& strProgramFolder,
                            const std::string& strChosenRecordFolder) {
    std::string strHome = Environment("HOME");
    if (strHome.empty())
        if (const passwd* pEntry = ::getpwuid(::getuid()); pEntry != nullptr && pEntry->pw_dir)
            strHome = pEntry->pw_dir;
    return ChooseFileFolders(strProgramFolder, FolderWritable(strProgramFolder),
                             strChosenRecordFolder, strHome, Environment("XDG_CONFIG_HOME"));
}

bool MakeFolder(const std::string& strFolder, std::string& strError) {
    std::error_code error;
    std::filesystem::create_directories(strFolder, error);
    // create_directories reports no error when the path already exists, so is_directory is what
    // refuses an existing regular file, whose message is then ENOTDIR's text.
    if (!error && std::filesystem::is_directory(strFolder, error))
        return true;
    strError = "Cannot create the folder " + strFolder + ": " +
               (error ? error.message() : std::string(std::strerror(ENOTDIR)));
    return false;
}

std::string DeviceLibraryPath(const std::string& strOption, const std::string& strEnvironment,
                              const std::string& strProgramFolder) {
    // With no option and VAZI_DEVICE_LIBRARY unset, a program in /opt/vazi/ gets
    // /opt/vazi/libTORV.so.
    if (!strOption.empty())
        return strOption;
    if (!strEnvironment.empty())
        return strEnvironment;
    return strProgramFolder + kTorvLibraryFileName;
}

std::string DeviceLibraryPath(const std::string& strOption, const std::string& strProgramFolder) {
    return DeviceLibraryPath(strOption, Environment(kDeviceLibraryVariable), strProgramFolder);
}
