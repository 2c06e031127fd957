/*
 * Loads the device library; on failure the loader's error goes to standard error and to a critical
 * message box over pParent, and the caller gets false.
 */
#include "DeviceLibraryStartup.h"

#include <QMessageBox>
#include <cstdio>

bool LoadDeviceLibrary(CTorvLibrary& library, const std::string& strPath, QWidget* pParent) {
    std::string strError;
    if (library.Load(strPath, strError))
        return true;
    std::fprintf(stderr, "%s\n", strError.c_str());
    QMessageBox::critical(pParent, QStringLiteral("Vazi_ZADOZAV"),
                          QString::fromLocal8Bit(strError.c_str()) +
                              QStringLiteral("\n\nThe program cannot start without it."));
    return false;
}
