// Register access: one register written or read by its hexadecimal address,
// the dump of registers 0x00 to 0x2F, and the panel reloaded from them.
#include "Acquisition.h"
#include "DataExchange.h"
#include "PanelFrame.h"
#include "PanelJournal.h"
#include "PropertiesDialog.h"
#include "PropertiesIds.h"

namespace {

// Names an address in the refusal messages, e.g. "Writing register 0x" followed by the address's
// byte text.
std::wstring RegisterName(uint8_t nAddress) {
    return L"register 0x" + RegisterByteText(nAddress);
}

// Both the reload and the dump buttons use this text, so either refusal is said as "Reading
// registers 0x00 to 0x2F failed."
constexpr wchar_t kStatusRegisters[] = L"Reading registers 0x00 to 0x2F";

} // namespace

// A register field that is no byte is said as a field that does not parse is,
// so that a typo reaches no register.
std::optional<uint8_t> CPropertiesDialog::RegisterField(int nId, const std::wstring& strText) {
    const std::optional<uint8_t> nByte = ParseRegisterByte(strText);
    if (!nByte) {
        // The exchange reports the failure against the field nId, so the operator sees which of
        // the two fields holds no byte; the caller then stops before any device call.
        CDataExchange dx(*this, true);
        dx.Fail(nId, "Enter a hexadecimal number from 00 to FF.");
    }
    return nByte;
}

// Callers check Frame() first, since it is used here without a check.
void CPropertiesDialog::SayIfRefused(bool bDone, const std::wstring& strAction) {
    if (!bDone)
        Frame()->ShowPanelMessage(strAction + L" failed.");
}

void CPropertiesDialog::OnWriteRegister() {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    // Pulls the fields' texts into the members before they are parsed; without it the last
    // exchanged text would be written.
    UpdateData(true);
    const std::optional<uint8_t> nAddress = RegisterField(IDC_REG_ADDRESS, m_strRegAddress);
    if (!nAddress)
        return;
    // The address is checked first, so a bad address stops before the data field is parsed and
    // only one field is reported.
    const std::optional<uint8_t> nData = RegisterField(IDC_REG_DATA, m_strRegData);
    if (!nData)
        return;
    unsigned char data[1] = {*nData};
    const bool bDone = pFrame->Acquisition().m_torv.TORVSetRegisters(data, 1, *nAddress);
    JournalRegisterWrite(pFrame->Acquisition(), *nAddress, *nData, bDone);
    SayIfRefused(bDone, L"Writing " + RegisterName(*nAddress));
}

void CPropertiesDialog::OnReadRegister() {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    UpdateData(true);
    const std::optional<uint8_t> nAddress = RegisterField(IDC_REG_ADDRESS, m_strRegAddress);
    if (!nAddress)
        return;
    unsigned char data[1] = {0x5A};
    const bool bRead = pFrame->Acquisition().m_torv.TORVGetRegisters(data, 1, *nAddress);
    // A failed read shows FF in the data field rather than whatever the buffer holds.
    m_strRegData = RegisterByteText(bRead ? data[0] : 0xFF);
    UpdateData(false);
    SayIfRefused(bRead, L"Reading " + RegisterName(*nAddress));
}

bool CPropertiesDialog::LoadFullStatus() {
    IPanelFrame* pFrame = Frame();
    // A failed re-read of the frame's status copy leaves every radio and value as it was.
    if (pFrame == nullptr || !pFrame->ReadStatusRegisters())
        return false;
    const DecodedStatus status = DecodeStatusRegisters(pFrame->StatusRegs());
    // Each decoded mode is an offset from its pair's first radio, so mode 1 checks the radio one
    // id after the first; each pair's ids must be consecutive.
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
    // Comes after channel 0 is stored, since the temperature is taken from m_nAdcChannel0.
    UpdateTemperature();
    m_nAdcChannel1 = status.nAdcChannel1;
    m_nAdcChannel2 = status.nAdcChannel2;
    m_nDtoAConverter = status.nDtoAConverter;
    UpdateData(false);
    return true;
}

void CPropertiesDialog::OnLoadFullStatus() {
    if (Frame() != nullptr)
        SayIfRefused(LoadFullStatus(), kStatusRegisters);
}

void CPropertiesDialog::OnReadAll() {
    if (Frame() != nullptr)
        SayIfRefused(ShowRegisterDump(), kStatusRegisters);
}

bool CPropertiesDialog::ShowRegisterDump() {
    // The header is set first, so a failed read leaves the dump showing its header only.
    m_strRegDump = FormatRegisterDump(nullptr);
    const bool bRead = LoadFullStatus();
    if (bRead)
        m_strRegDump = FormatRegisterDump(&Frame()->StatusRegs());
    UpdateData(false);
    return bRead;
}
