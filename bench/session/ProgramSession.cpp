/*
 * Starts the whole program inside this process, drives its event loop and takes it down again, and
 * supplies the process figures the benchmarks print. Settings paths and the simulator's
 * environment are set before InitInstance, which reads them. The CPU, memory and thread figures
 * come from clock_gettime and /proc/self. CLatenessProbe measures how far apart its timer's ticks
 * fall.
 */
#include "ProgramSession.h"

#include "MainFrame.h"
#include "Vazi_ZADOZAVApp.h"

#include <QApplication>
#include <QEventLoop>
#include <QSettings>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fstream>

CProgramSession::CProgramSession(int& argc, char** argv,
                                 const std::vector<std::pair<std::string, std::string>>& settings,
                                 const std::string& strFolder) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // All four format and scope pairs are pointed at the temporary folder.
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, m_settingsFolder.path());
    // The third argument 1 overwrites any variable of the same name already set.
    for (const auto& [strName, strValue] : settings)
        ::setenv(strName.c_str(), strValue.c_str(), 1);
    if (!theApp.InitInstance(argc, argv)) {
        std::fprintf(stderr, "The program did not start.\n");
        std::exit(1);
    }
    // Set only once start-up has succeeded; "/tmp/x" becomes "/tmp/x/".
    g_strAppFolder = strFolder + "/";
}

// The program's own ending: its event loop, left at once, then the frame, the
// library and the application object taken down in order.
CProgramSession::~CProgramSession() {
    Close();
    // The quit is queued before Run, so the program's loop ends on its first pass and Run goes on
    // to its own ending.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    theApp.Run();
}

CMainFrame& CProgramSession::Frame() const {
    return *theApp.m_pMainWnd();
}

// An event loop like the program's own, which sleeps while nothing happens.
void CProgramSession::Run(int nMilliseconds) {
    QEventLoop loop;
    QTimer::singleShot(nMilliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

double CProgramSession::Close() {
    // A later call returns 0, so the destructor closes nothing twice.
    if (m_bClosed)
        return 0;
    m_bClosed = true;
    QElapsedTimer clock;
    clock.start();
    Frame().close();
    return static_cast<double>(clock.nsecsElapsed()) * 1e-9;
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
    // With a 10 ms period, ticks 73 ms apart give 63 ms; an early tick gives a negative value.
    const double dLateMs = static_cast<double>(nNow - m_nLastNs) * 1e-6 - m_nPeriodMs;
    m_nLastNs = nNow;
    m_dWorstMs = std::max(m_dWorstMs, dLateMs);
    // Only these are kept, so LateOver counts correctly only for nMs of 50 or more.
    if (dLateMs > 50)
        m_lateMs.push_back(dLateMs);
}

int CLatenessProbe::LateOver(int nMs) const {
    return static_cast<int>(
        std::count_if(m_lateMs.begin(), m_lateMs.end(), [nMs](double d) { return d > nMs; }));
}
