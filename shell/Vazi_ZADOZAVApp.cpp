#include "Vazi_ZADOZAVApp.h"
#include "AboutDlg.h"
#include "CommandBarsState.h"
#include "DeviceLibraryStartup.h"
#include "MainFrame.h"
#include "ProgramFolder.h"
#include "ProgramVersion.h"
#include "RecordFolderSetting.h"
#include "ShellImages.h"
#include "StateFile.h"
#include "StopSignals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <ctime>

CVazi_ZADOZAVApp theApp;

CVazi_ZADOZAVApp::CVazi_ZADOZAVApp() = default;

CVazi_ZADOZAVApp::~CVazi_ZADOZAVApp() = default;

bool CVazi_ZADOZAVApp::InitInstance(int& argc, char** argv, const ProgramOptions& options) {
    // Common controls, OLE and the hosting of ActiveX controls have no
    // counterpart here: Qt's application object stands for all of them.
    m_pApplication = std::make_unique<QApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Vazi_ZADOZAV"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(kProgramVersion));
    // Where the command bars' state is kept.
    QCoreApplication::setOrganizationName(QString::fromLatin1(COMMAND_BARS_ORGANIZATION));
    QApplication::setWindowIcon(ProgramIcon());

    // In OLE's place, what the program cannot run without: the device library.
    // The operator is told what is missing, and the program ends.
    m_pLibrary = std::make_unique<CTorvLibrary>();
    const std::string strLibrary = DeviceLibraryPath(options.strDeviceLibrary, g_strAppFolder);
    if (!LoadDeviceLibrary(*m_pLibrary, strLibrary, nullptr)) {
        ExitInstance();
        return false;
    }
    m_strDeviceLibrary = QFile::decodeName(QByteArray::fromStdString(strLibrary));
    ChooseFileFolders(options);

    m_pMainFrame = std::make_unique<CMainFrame>(m_pLibrary->Api());
    StartSessionLog();
    // Before any text of the device's: the monitor's texts wait for the event loop.
    m_pMainFrame->m_wndTerminalView.m_wndDialogTerminal.AppendText(
        L"Device library: " + m_strDeviceLibrary.toStdWString() + L"\r\n");
    // Command 57664, the About command, which the ribbon's About button sends.
    m_pMainFrame->m_onAbout = [this] { OnAppAbout(); };
    m_pMainFrame->show();
    // From here on a termination request closes the window whole (before,
    // nothing is recorded or changed that a close would keep).
    m_pStopSignals = std::make_unique<CStopSignals>(
        [this](int nSignal) { m_pMainFrame->CloseOnStopSignal(nSignal); });
    return true;
}

int CVazi_ZADOZAVApp::Run() {
    const int nExitCode = QApplication::exec();
    ExitInstance();
    return nExitCode;
}

// Before main returns: left to theApp's destruction among the exit handlers,
// Qt's application object would go after the Qt state it needs.
void CVazi_ZADOZAVApp::ExitInstance() {
    m_pStopSignals.reset();
    m_pMainFrame.reset();
    m_pLibrary.reset();
    m_pApplication.reset();
}

// The state files stay in a writable program folder, as do the recordings
// unless the command line or the operator chose a folder for them.
void CVazi_ZADOZAVApp::ChooseFileFolders(const ProgramOptions& options) {
    const std::string strChosen =
        options.strFolder.empty()
            ? StoredRecordFolder()
            : QFile::encodeName(QDir(QFile::decodeName(options.strFolder.c_str())).absolutePath())
                  .toStdString();
    const FileFolders folders = UserFileFolders(g_strAppFolder, strChosen);
    g_strStateFolder = folders.strState != g_strAppFolder ? folders.strState : std::string();
    SetRecordFolder(folders.strRecord != g_strAppFolder ? folders.strRecord : std::string());
    PointCapturesAtRecordFolder();
}

void CVazi_ZADOZAVApp::StartSessionLog() {
    m_sessionLog.Open(RecordFolder() + "logs/", std::time(nullptr));
    m_pMainFrame->m_wndTerminalView.m_wndDialogTerminal.m_onText =
        [this](const std::wstring& strText) {
            m_sessionLog.Write(QString::fromStdWString(strText).toUtf8().toStdString(),
                               std::time(nullptr));
            TellSessionLogProblem();
        };
    TellSessionLogProblem();
}

// Into the debug text too, where it stays after the message pane moves on;
// the log that failed takes no more text, so this is not told again.
void CVazi_ZADOZAVApp::TellSessionLogProblem() {
    const QString strProblem = QString::fromStdString(m_sessionLog.TakeProblem());
    if (strProblem.isEmpty())
        return;
    m_pMainFrame->ShowMessage(strProblem);
    m_pMainFrame->m_wndTerminalView.m_wndDialogTerminal.AppendText(strProblem.toStdWString() +
                                                                   L"\r\n");
}

void CVazi_ZADOZAVApp::OnAppAbout() {
    CAboutDlg aboutDlg(m_strDeviceLibrary);
    aboutDlg.DoModal(m_pMainFrame.get());
}
