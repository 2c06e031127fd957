// SIGTERM (a logout, systemctl, kill) and SIGINT (Ctrl+C in the terminal that
// started the program) as a request to close the window. The handler only
// writes the signal's number into a socket pair; the event loop reads it and
// hands it on, so that the close runs on the window's thread through its
// normal path.
#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

class CStopSignals {
public:
    // Catches both signals from now on; one object at a time.
    explicit CStopSignals(std::function<void(int nSignal)> onSignal);
    // The signals' default actions again.
    ~CStopSignals();
    CStopSignals(const CStopSignals&) = delete;
    CStopSignals& operator=(const CStopSignals&) = delete;

    // False when the socket pair could not be made: the signals then keep
    // their default actions.
    bool Catching() const { return m_pNotifier != nullptr; }

private:
    void OnReadable();

    std::function<void(int)> m_onSignal;
    std::unique_ptr<QSocketNotifier> m_pNotifier;
};
