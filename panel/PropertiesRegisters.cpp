// Register access: one register written or read by its hexadecimal address,
// the dump of registers 0x00 to 0x2F, and the panel reloaded from them.
#include "Acquisition.h"
#include "FieldNumbers.h"
#include "PanelFrame.h"
#include "PropertiesDialog.h"
#include "PropertiesIds.h"

void CPropertiesDialog::OnWriteRegister() {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    UpdateData(true);
    const auto nAddress = static_cast<uint8_t>(ParseHexText(m_strRegAddress));
    unsigned char data[1] = {static_cast<uint8_t>(ParseHexText(m_strRegData))};
    pFrame->Acquisition().m_torv.TORVSetRegisters(data, 1, nAddress);
}

void CPropertiesDialog::OnReadRegister() {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    UpdateData(true);
    const auto nAddress = static_cast<uint8_t>(ParseHexText(m_strRegAddress));
    unsigned char data[1] = {0x5A};
    const bool bRead = pFrame->Acquisition().m_torv.TORVGetRegisters(data, 1, nAddress);
    m_strRegData = FormatRegisterByte(bRead ? data[0] : 0xFF);
    UpdateData(false);
}

bool CPropertiesDialog::LoadFullStatus() {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr || !pFrame->ReadStatusRegisters())
        return false;
    const DecodedStatus status = DecodeStatusRegisters(pFrame->StatusRegs());
    CheckRadioButton(IDC_PIXEL_MODE_256, IDC_PIXEL_MODE_512,
                     IDC_PIXEL_MODE_256 + status.nPixelMode);
    CheckRadioButton(IDC_SPEED_NORMAL, IDC_SPEED_HIGH, IDC_SPEED_NORMAL + status.nInterfaceSpeed);
    CheckRadioButton(IDC_STYLE_SEQUENTIAL, IDC_STYLE_PARALLEL,
                     IDC_STYLE_SEQUENTIAL + status.nInterfaceStyle);
    CheckRadioButton(IDC_MUX_NORMAL, IDC_MUX_INVERTED, IDC_MUX_NORMAL + status.nMuxControl);
    CheckRadioButton(IDC_GAIN_LOW, IDC_GAIN_HIGH, IDC_GAIN_LOW + status.nGain);

    m_nPixelClockDivider = status.nPixelClockDivider;
    m_nIntegrationTime = status.nIntegrationTime;
    m_nPotentiometer1 = status.nPotentiometer1;
    m_nPotentiometer2 = status.nPotentiometer2;
    m_nAdcChannel0 = status.nAdcChannel0;
    UpdateTemperature();
    m_nAdcChannel1 = status.nAdcChannel1;
    m_nAdcChannel2 = status.nAdcChannel2;
    m_nDtoAConverter = status.nDtoAConverter;
    UpdateData(false);
    return true;
}

void CPropertiesDialog::OnLoadFullStatus() {
    LoadFullStatus();
}

void CPropertiesDialog::OnReadAll() {
    if (Frame() != nullptr)
        ShowRegisterDump();
}

void CPropertiesDialog::ShowRegisterDump() {
    m_strRegDump = FormatRegisterDump(nullptr);
    if (LoadFullStatus())
        m_strRegDump = FormatRegisterDump(&Frame()->StatusRegs());
    UpdateData(false);
}
