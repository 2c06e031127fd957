// Start-up: the time from starting the program's process to its main window
// shown, beside a bare Qt main window started the same way in the same run.
// Each start is a fresh process of this program, timed from the spawn until it
// reports its window exposed and painted; the median of several starts is
// printed.
//
//   vz_startup_bench [--starts 9]
#include "MainFrame.h"
#include "ProgramSession.h"

#include <QApplication>
#include <QMainWindow>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// Waits until the window is on the (offscreen) screen and painted, then tells
// the parent and ends at once.
[[noreturn]] void ReportShown(QWidget& window) {
    while (window.windowHandle() == nullptr || !window.windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    std::fputs("shown\n", stdout);
    std::fflush(stdout);
    std::_Exit(0);
}

int RunChild(const std::string& strWhat, int argc, char** argv) {
    int nArgc = 1;
    if (strWhat == "program") {
        char szTemplate[] = "/tmp/vz_startup_XXXXXX";
        CProgramSession session(nArgc, argv, {}, mkdtemp(szTemplate));
        ReportShown(session.Frame());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(1280, 800);
    window.show();
    ReportShown(window);
}

// Seconds from spawning a child until it reports its window shown.
double TimeOneStart(const char* szSelf, const char* szWhat) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char* args[] = {const_cast<char*>(szSelf), const_cast<char*>("--child"),
                    const_cast<char*>(szWhat), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int nError = posix_spawn(&pid, szSelf, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (nError != 0) {
        close(fds[0]);
        return -1;
    }
    char szLine[16] = {};
    const ssize_t n = read(fds[0], szLine, sizeof(szLine) - 1);
    const auto stop = std::chrono::steady_clock::now();
    close(fds[0]);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    if (n <= 0 || std::strncmp(szLine, "shown", 5) != 0)
        return -1;
    return std::chrono::duration<double>(stop - start).count();
}

double MedianStart(const char* szSelf, const char* szWhat, int nStarts) {
    std::vector<double> seconds;
    for (int i = 0; i < nStarts; ++i) {
        const double d = TimeOneStart(szSelf, szWhat);
        if (d < 0) {
            std::fprintf(stderr, "a start of the %s failed\n", szWhat);
            std::exit(1);
        }
        seconds.push_back(d);
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argv[2], argc, argv);
    int nStarts = 9;
    if (argc == 3 && std::strcmp(argv[1], "--starts") == 0)
        nStarts = std::max(1, std::atoi(argv[2]));
    const std::string strSelf = "/proc/self/exe";
    char szSelf[4096] = {};
    if (readlink(strSelf.c_str(), szSelf, sizeof(szSelf) - 1) <= 0)
        return 1;
    MedianStart(szSelf, "program", 1); // warms the file cache
    const double dBare = MedianStart(szSelf, "bare window", nStarts);
    const double dProgram = MedianStart(szSelf, "program", nStarts);
    std::printf("start-up to the main window shown (median of %d starts):\n"
                "  program %.3f s; a bare Qt main window: %.3f s\n",
                nStarts, dProgram, dBare);
    return 0;
}
