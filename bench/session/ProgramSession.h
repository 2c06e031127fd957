// The whole program in this process, as its start-up makes it (the device
// library loaded from the program's folder, the main window shown on the
// offscreen platform), for the operator's actions to drive, with what the
// benchmarks measure about the process.
#pragma once

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdint>
#include <string>
#include <vector>

class CMainFrame;

class CProgramSession {
public:
    // Starts the program with the given simulator settings (TORVSIM_ names and
    // values); recordings and the state files go to strFolder. Exits the
    // process with a message when the program cannot start.
    CProgramSession(int& argc, char** argv,
                    const std::vector<std::pair<std::string, std::string>>& settings,
                    const std::string& strFolder);
    ~CProgramSession();

    CMainFrame& Frame() const;

    // Runs the event loop for the given time.
    static void Run(int nMilliseconds);

    // Closes the main window as the operator does; returns the seconds it took.
    double Close();

private:
    QTemporaryDir m_settingsFolder; // the operator's settings stay untouched
    bool m_bClosed = false;
};

// The process's CPU seconds (all threads) and the calling thread's.
double ProcessCpuSeconds();
double ThreadCpuSeconds();
// Peak and current resident memory in MiB, and the number of threads.
double PeakResidentMiB();
double ResidentMiB();
int ThreadCount();

// A timer that records how late it fires: how long the event loop was busy.
class CLatenessProbe {
public:
    explicit CLatenessProbe(int nPeriodMs = 10);
    void Start();
    double WorstMs() const { return m_dWorstMs; }
    int LateOver(int nMs) const;

private:
    void OnTick();

    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_nPeriodMs;
    qint64 m_nLastNs = 0;
    double m_dWorstMs = 0;
    std::vector<double> m_lateMs; // every delay over 50 ms
};
