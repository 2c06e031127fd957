// The folders of the running program: its own, where the device library is
// looked for, and where it keeps its files. An installed program's folder is
// read-only for the operator, so its files then go to the user's folders.
#pragma once

#include <string>

// The folder of the running executable, ending in '/'. Through a symbolic link
// to the program it is still the program's real folder.
std::string ProgramFolder();

// Whether the program may keep its files in strFolder: the user may write
// there, and for root, who passes every access check, the folder's mode has a
// write bit: a folder made read-only is meant to stay as it is.
bool FolderWritable(const std::string& strFolder);

// Where the program's files go, each ending in '/'.
struct FileFolders {
    std::string strState;  // the pane layout and window files
    std::string strRecord; // recordings and, with the bundled simulator, captures to file
};

// The program's folder while it is writable; otherwise the user's
// configuration folder ($XDG_CONFIG_HOME, by default ~/.config, then
// "Vazi_ZADOZAV/") for the state and ~/Vazi_ZADOZAV/ for the recordings. A
// recording folder the operator chose (strChosenRecordFolder) comes first.
// strHome and strConfigHome are the environment's values, empty when unset.
FileFolders ChooseFileFolders(const std::string& strProgramFolder, bool bProgramFolderWritable,
                              const std::string& strChosenRecordFolder, const std::string& strHome,
                              const std::string& strConfigHome);

// The same from this process's environment (HOME, or the password entry's home
// when unset, and XDG_CONFIG_HOME).
FileFolders UserFileFolders(const std::string& strProgramFolder,
                            const std::string& strChosenRecordFolder);

// strFolder with a '/' at its end.
std::string WithTrailingSlash(std::string strFolder);

// Makes strFolder and its parents where missing; false with the reason in
// strError when it cannot.
bool MakeFolder(const std::string& strFolder, std::string& strError);

// The environment variable that names a vendor's device library.
inline constexpr char kDeviceLibraryVariable[] = "VAZI_DEVICE_LIBRARY";

// The device library to load: the one named on the command line, else the one
// the environment names, else libTORV.so in the program's folder.
std::string DeviceLibraryPath(const std::string& strOption, const std::string& strEnvironment,
                              const std::string& strProgramFolder);
// The same with this process's environment.
std::string DeviceLibraryPath(const std::string& strOption, const std::string& strProgramFolder);
