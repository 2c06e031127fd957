#include "DeviceLibraryStartup.h"
#include "MainFrame.h"
#include "ProgramFolder.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The library outlives the frame, whose closing still calls into it.
    CTorvLibrary library;
    if (!LoadDeviceLibrary(library, ProgramFolder(), nullptr))
        return 1;
    CMainFrame frame(library.Api());
    frame.show();
    return QApplication::exec();
}
