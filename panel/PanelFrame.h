// What the control panel reaches in the main frame, which connects the panel by
// handing itself over as this.
#pragma once

#include "PanelRules.h"

#include <cstdint>
#include <string>

class CAcquisition;
class CChildView;

using StatusRegisters = uint8_t[STATUS_REGISTER_COUNT];

class IPanelFrame {
public:
    // The device library, the brightness and the one-second update flag.
    virtual CAcquisition& Acquisition() = 0;
    // The display view: its width mode, rendering time and pacing timer.
    virtual CChildView& View() = 0;
    // Reads registers 0x00 to 0x2F into the status copy; false leaves it as it was.
    virtual bool ReadStatusRegisters() = 0;
    virtual const StatusRegisters& StatusRegs() const = 0;
    // Asks for nLines lines to be written to a file by the device library.
    virtual void StartWriting(int nLines) = 0;
    // A call the device refused, said in the frame's message pane.
    virtual void ShowPanelMessage(const std::wstring& strText) = 0;

protected:
    ~IPanelFrame() = default;
};
