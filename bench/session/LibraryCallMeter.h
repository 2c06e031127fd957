// The CPU time the program's threads spend inside the device library's
// stream calls ("All Ready Data": the ready bytes and the bytes themselves).
// With the bundled simulator that is the making and queueing of every line,
// the work a device does in its own hardware and its DMA, so the benchmark
// shows it beside the whole process's figure rather than hidden in it.
#pragma once

class CMainFrame;

class CLibraryCallMeter {
public:
    // Times the frame's stream calls from now on, until destroyed.
    explicit CLibraryCallMeter(CMainFrame& frame);
    CLibraryCallMeter(const CLibraryCallMeter&) = delete;
    CLibraryCallMeter& operator=(const CLibraryCallMeter&) = delete;
    ~CLibraryCallMeter();

    // CPU seconds spent inside the timed calls so far.
    double CpuSeconds() const;

private:
    CMainFrame& m_frame;
};
