// The application: Qt's application object, the device library and the one
// main frame, set up in order and taken down in reverse.
#pragma once

#include "ProgramOptions.h"
#include "SessionLog.h"

#include <QString>
#include <memory>

class CMainFrame;
class CStopSignals;
class CTorvLibrary;
class QApplication;

class CVazi_ZADOZAVApp {
public:
    CVazi_ZADOZAVApp();
    ~CVazi_ZADOZAVApp();

    // Sets up the application with the folders and the device library that
    // options and the environment choose, and shows the main frame; false
    // ends the program, with what was set up taken down again. argc must live
    // as long as the application.
    bool InitInstance(int& argc, char** argv, const ProgramOptions& options = {});
    // Runs until the main frame is closed, then takes the frame, the library and
    // the application object down, in that order. Returns the exit code.
    int Run();
    // The About box, modal over the main frame.
    void OnAppAbout();

    CMainFrame* m_pMainWnd() const { return m_pMainFrame.get(); }

private:
    // The frame, the library and the application object, in that order.
    void ExitInstance();

    // Where the program keeps its files, before the frame reads any of them.
    void ChooseFileFolders(const ProgramOptions& options);
    // The debug text also into this run's log in the recording folder's logs/.
    void StartSessionLog();
    // A problem of the session log, once, in the message pane and the debug text.
    void TellSessionLogProblem();

    std::unique_ptr<QApplication> m_pApplication;
    QString m_strDeviceLibrary;               // the loaded library's path
    std::unique_ptr<CTorvLibrary> m_pLibrary; // outlives the frame, whose closing calls it
    std::unique_ptr<CMainFrame> m_pMainFrame;
    std::unique_ptr<CStopSignals> m_pStopSignals; // close the frame while it is shown
    CSessionLog m_sessionLog; // written by the frame's text, closed after it
};

extern CVazi_ZADOZAVApp theApp;
