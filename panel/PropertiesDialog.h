// The control panel, built from template 2000: register access and dump, the
// sensor's modes, the converter and channel values, the display's brightness,
// width mode and rendering time, and the capture of lines to a file.
#pragma once

#include "Dialog.h"

#include <cstdint>
#include <optional>
#include <string>

class CDialogProperties;
class IPanelFrame;

class CPropertiesDialog : public CDialog {
public:
    CPropertiesDialog();

    // Reloads the modes and values from the device's registers; false, and
    // nothing changed, when the panel is not connected or they cannot be read.
    bool LoadFullStatus();
    // The dump of registers 0x00 to 0x2F into the dump label ("Read All");
    // false when they could not be read, the dump then showing its header only.
    bool ShowRegisterDump();
    // Channel 0's reading as a temperature in the temperature field.
    void UpdateTemperature();
    // Takes A to D channel 0 from the frame's status copy, after it re-read it.
    void RefreshAdcChannel0();

    CDialogProperties* m_pHost = nullptr;
    std::wstring m_strRegAddress = L"00";
    std::wstring m_strRegData = L"00";
    std::wstring m_strRegDump;
    int32_t m_nPixelClockDivider = 10;
    uint32_t m_nIntegrationTime = 825;
    int32_t m_nPotentiometer1 = 209;
    int32_t m_nPotentiometer2 = 217;
    int32_t m_nAdcChannel0 = 0;
    float m_fTemperature = 0.0f;
    int32_t m_nAdcChannel1 = 0;
    int32_t m_nAdcChannel2 = 0;
    int32_t m_nDtoAConverter = 90;
    int32_t m_nRenderingTime = 200;
    int32_t m_nDisplaySize = 0;
    int32_t m_bUpdateEverySecond = 0;
    int32_t m_nImageLines = 50;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnCommand(int nId, Notification nCode) override;
    bool PreTranslateMessage(const QKeyEvent& key) override;

private:
    // The frame, once it has connected the panel; null before.
    IPanelFrame* Frame() const;
    // A call the device refused, said in the frame's message pane as
    // "<strAction> failed."; only while connected.
    void SayIfRefused(bool bDone, const std::wstring& strAction);
    // The byte a register field holds; empty, the operator told, when it holds none.
    std::optional<uint8_t> RegisterField(int nId, const std::wstring& strText);

    // Register access and dump.
    void OnWriteRegister();
    void OnReadRegister();
    void OnReadAll();
    void OnLoadFullStatus();

    // Sensor modes and display settings.
    void OnPixelMode(int nMode);
    void OnInterfaceSpeed(int nSpeed);
    void OnInterfaceStyle(int nStyle);
    void OnMuxControl(int nMux);
    void OnGain(int nGain);
    void OnBrightness();
    void OnDisplaySize();

    // Converter and channel values, rendering time, capture to file.
    void OnSetValue(int nSetId);
    void OnGetValue(int nGetId);
    void OnGetAdcChannel0();
    void OnRangedValueChange(int nEditId);
    void OnAutoUpdate();
    void OnRenderingTimeChange();
    void OnImageLinesChange();
    void OnStartWriting();
    int32_t& SignedValue(int nEditId);
    void SetAdcChannel0(int nValue);
};
