#include "ProgramSession.h"

#include "CommandIds.h"
#include "MainFrame.h"
#include "PropertiesIds.h"
#include "Vazi_ZADOZAVApp.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <regex>
#include <sys/resource.h>

CProgramSession::CProgramSession(int& argc, char** argv,
                                 const std::vector<std::pair<std::string, std::string>>& settings,
                                 const std::string& strFolder) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, m_settingsFolder.path());
    for (const auto& [strName, strValue] : settings)
        ::setenv(strName.c_str(), strValue.c_str(), 1);
    if (!theApp.InitInstance(argc, argv)) {
        std::fprintf(stderr, "The program did not start.\n");
        std::exit(1);
    }
    g_strAppFolder = strFolder + "/";
}

// The program's own ending: its event loop, left at once, then the frame, the
// library and the application object taken down in order.
CProgramSession::~CProgramSession() {
    Close();
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    theApp.Run();
}

CMainFrame& CProgramSession::Frame() const {
    return *theApp.m_pMainWnd();
}

void CProgramSession::Command(int nId) const {
    Frame().CommandButton(nId)->trigger();
}

bool CProgramSession::Checked(int nId) const {
    return Frame().CommandButton(nId)->isChecked();
}

void CProgramSession::SetPanelField(int nFieldId, const std::string& strText, int nSetId) const {
    CPropertiesDialog& panel = Frame().m_wndPropertiesView.m_wndDialogProperties.m_dlgProperties;
    auto* pEdit = qobject_cast<QLineEdit*>(panel.GetDlgItem(nFieldId));
    pEdit->selectAll();
    pEdit->insert(QString::fromStdString(strText));
    if (nSetId != 0)
        qobject_cast<QAbstractButton*>(panel.GetDlgItem(nSetId))->click();
}

void CProgramSession::OpenAndStart(const SimulatorTiming& timing, bool bPattern,
                                   bool bImageByImage) const {
    Command(ID_DRIVER_INIT);
    Command(ID_USB_OPEN);
    SetPanelField(IDC_PIXEL_CLOCK_DIVIDER, std::to_string(timing.nDivider),
                  IDC_SET_PIXEL_CLOCK_DIVIDER);
    SetPanelField(IDC_INTEGRATION_TIME, std::to_string(timing.nIntegration),
                  IDC_SET_INTEGRATION_TIME);
    if (bPattern != Checked(ID_PATTERN_GENERATOR))
        Command(ID_PATTERN_GENERATOR);
    Command(bImageByImage ? ID_IMAGE_BY_IMAGE : ID_ALL_READY_DATA);
    Command(ID_START_CAPTURE);
}

// An event loop like the program's own, which sleeps while nothing happens.
void CProgramSession::Run(int nMilliseconds) {
    QEventLoop loop;
    QTimer::singleShot(nMilliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double CProgramSession::Close() {
    if (m_bClosed)
        return 0;
    m_bClosed = true;
    QElapsedTimer clock;
    clock.start();
    Frame().close();
    return static_cast<double>(clock.nsecsElapsed()) * 1e-9;
}

long long CProgramSession::SimulatorDroppedLines() const {
    const std::wstring strText =
        Frame().m_wndTerminalView.m_wndDialogTerminal.m_dlgTerminal.m_wndTextBox.GetText();
    static const std::wregex kDropped(L"(\\d+) (?:lines )?dropped");
    long long nDropped = -1;
    for (auto it = std::wsregex_iterator(strText.begin(), strText.end(), kDropped);
         it != std::wsregex_iterator(); ++it)
        nDropped = std::stoll((*it)[1].str());
    return nDropped;
}

namespace {
double Seconds(const timespec& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A "VmHWM:" or "VmRSS:" figure of /proc/self/status in MiB.
double StatusMiB(const std::string& strKey) {
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine))
        if (strLine.rfind(strKey, 0) == 0)
            return std::stod(strLine.substr(strKey.size())) / 1024.0;
    return 0;
}
} // namespace

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return Seconds(t);
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return Seconds(t);
}

double PeakResidentMiB() {
    return StatusMiB("VmHWM:");
}

double ResidentMiB() {
    return StatusMiB("VmRSS:");
}

int ThreadCount() {
    int nThreads = 0;
    if (DIR* pDir = opendir("/proc/self/task")) {
        while (const dirent* pEntry = readdir(pDir))
            nThreads += pEntry->d_name[0] != '.';
        closedir(pDir);
    }
    return nThreads;
}

CLatenessProbe::CLatenessProbe(int nPeriodMs) : m_nPeriodMs(nPeriodMs) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(nPeriodMs);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { OnTick(); });
}

void CLatenessProbe::Start() {
    m_clock.start();
    m_nLastNs = 0;
    m_timer.start();
}

void CLatenessProbe::OnTick() {
    const qint64 nNow = m_clock.nsecsElapsed();
    const double dLateMs = static_cast<double>(nNow - m_nLastNs) * 1e-6 - m_nPeriodMs;
    m_nLastNs = nNow;
    m_dWorstMs = std::max(m_dWorstMs, dLateMs);
    if (dLateMs > 50)
        m_lateMs.push_back(dLateMs);
}

int CLatenessProbe::LateOver(int nMs) const {
    return static_cast<int>(
        std::count_if(m_lateMs.begin(), m_lateMs.end(), [nMs](double d) { return d > nMs; }));
}
