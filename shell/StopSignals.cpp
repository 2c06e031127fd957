/*
 * Routes SIGTERM and SIGINT through a socket pair. The handler writes the signal's number into one
 * end, and a QSocketNotifier on the other end calls OnReadable in the event loop, which hands each
 * byte to m_onSignal. The pair lives in a global, so only one CStopSignals can work at a time.
 */
#include "StopSignals.h"

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kCaught[] = {SIGTERM, SIGINT};
int g_fds[2] = {-1, -1}; // written by the handler, read by the event loop

extern "C" void OnCaughtSignal(int nSignal) {
    // write may change errno, and the interrupted code may be reading it.
    const int nSavedErrno = errno;
    const auto byte = static_cast<unsigned char>(nSignal);
    // A full socket already holds a request: this one may be dropped.
    [[maybe_unused]] const ssize_t nWritten = ::write(g_fds[0], &byte, 1);
    errno = nSavedErrno;
}

void SetAction(void (*pfnHandler)(int)) {
    struct sigaction action {};
    action.sa_handler = pfnHandler;
    sigemptyset(&action.sa_mask);
    // System calls that the signal interrupts resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (const int nSignal : kCaught)
        sigaction(nSignal, &action, nullptr);
}

} // namespace

CStopSignals::CStopSignals(std::function<void(int nSignal)> onSignal)
    : m_onSignal(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_fds) != 0)
        return;
    m_pNotifier = std::make_unique<QSocketNotifier>(g_fds[1], QSocketNotifier::Read);
    QObject::connect(m_pNotifier.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
    SetAction(&OnCaughtSignal);
}

CStopSignals::~CStopSignals() {
    if (m_pNotifier == nullptr)
        return;
    // Default actions come back before the sockets close, so no later signal writes to a closed
    // descriptor.
    SetAction(SIG_DFL);
    m_pNotifier.reset();
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void CStopSignals::OnReadable() {
    unsigned char caught[16];
    // Up to 16 bytes per call: the socket is nonblocking, and bytes left over keep it readable for
    // the notifier.
    const ssize_t nRead = ::read(g_fds[1], caught, sizeof(caught));
    for (ssize_t i = 0; i < nRead; ++i)
        m_onSignal(caught[i]);
}
