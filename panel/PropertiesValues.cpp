// The converter and channel rows with their Set and Get buttons and ranges, the
// temperature of channel 0 and its one-second refresh, the rendering time, and
// the capture of lines to a file.
#include "Acquisition.h"
#include "ChildView.h"
#include "PanelFrame.h"
#include "PanelJournal.h"
#include "PropertiesDialog.h"
#include "PropertiesIds.h"

#include <optional>

namespace {

struct ValueRow {
    const wchar_t* szName; // as the row's buttons are named
    const char* szKey;     // as settings files and the journal name it; null: read only
    int nEditId;
    int nSetId; // 0: the row has no "Set"
    int nGetId;
    int nMaximum; // the range 0 to nMaximum the operator's edits are held to; -1: none
    TORVBOOL (*TorvApi::*pfnSet)(int);
    TORVBOOL (*TorvApi::*pfnGet)(int*);
};

const ValueRow kValueRows[] = {
    {L"Pixel Clock Divider", "pixel_clock_divider", IDC_PIXEL_CLOCK_DIVIDER,
     IDC_SET_PIXEL_CLOCK_DIVIDER, IDC_GET_PIXEL_CLOCK_DIVIDER, 511,
     &TorvApi::TORVSetPixelClockDivider, &TorvApi::TORVGetPixelClockDivider},
    {L"Integration Time", "integration_time", IDC_INTEGRATION_TIME, IDC_SET_INTEGRATION_TIME,
     IDC_GET_INTEGRATION_TIME, -1, &TorvApi::TORVSetExposureTime, &TorvApi::TORVGetExposureTime},
    {L"Digital Potentiometer 1", "potentiometer_1", IDC_POTENTIOMETER1, IDC_SET_POTENTIOMETER1,
     IDC_GET_POTENTIOMETER1, 1023, &TorvApi::TORVSetDigitalPotentiometer1,
     &TorvApi::TORVGetDigitalPotentiometer1},
    {L"Digital Potentiometer 2", "potentiometer_2", IDC_POTENTIOMETER2, IDC_SET_POTENTIOMETER2,
     IDC_GET_POTENTIOMETER2, 1023, &TorvApi::TORVSetDigitalPotentiometer2,
     &TorvApi::TORVGetDigitalPotentiometer2},
    {L"A to D Channel 1", nullptr, IDC_ADC_CHANNEL1, 0, IDC_GET_ADC_CHANNEL1, -1, nullptr,
     &TorvApi::TORVGetAtoDChannel1},
    {L"A to D Channel 2", nullptr, IDC_ADC_CHANNEL2, 0, IDC_GET_ADC_CHANNEL2, -1, nullptr,
     &TorvApi::TORVGetAtoDChannel2},
    {L"D to A Converter", "dtoa_converter", IDC_DTOA_CONVERTER, IDC_SET_DTOA_CONVERTER,
     IDC_GET_DTOA_CONVERTER, 4095, &TorvApi::TORVSetDtoAConverter, &TorvApi::TORVGetDtoAConverter},
};

const ValueRow* RowOf(int nId) {
    for (const ValueRow& row : kValueRows)
        if (nId == row.nEditId || nId == row.nSetId || nId == row.nGetId)
            return &row;
    return nullptr;
}

constexpr int kImageLinesMin = 1;
constexpr int kImageLinesMax = 10000;

} // namespace

int32_t& CPropertiesDialog::SignedValue(int nEditId) {
    switch (nEditId) {
    case IDC_PIXEL_CLOCK_DIVIDER:
        return m_nPixelClockDivider;
    case IDC_POTENTIOMETER1:
        return m_nPotentiometer1;
    case IDC_POTENTIOMETER2:
        return m_nPotentiometer2;
    case IDC_ADC_CHANNEL1:
        return m_nAdcChannel1;
    case IDC_ADC_CHANNEL2:
        return m_nAdcChannel2;
    default:
        return m_nDtoAConverter;
    }
}

void CPropertiesDialog::OnSetValue(int nSetId) {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    UpdateData(true);
    const ValueRow& row = *RowOf(nSetId);
    const int nValue = row.nEditId == IDC_INTEGRATION_TIME ? static_cast<int>(m_nIntegrationTime)
                                                           : SignedValue(row.nEditId);
    const bool bDone = (pFrame->Acquisition().m_torv.*row.pfnSet)(nValue);
    JournalSettingChange(pFrame->Acquisition(), row.szKey,
                         row.nEditId == IDC_INTEGRATION_TIME ? int64_t{m_nIntegrationTime} : nValue,
                         bDone);
    SayIfRefused(bDone, std::wstring(L"Set ") + row.szName);
}

// A value from the device is shown as delivered, outside the row's range too.
// A call that fails delivers nothing: the row keeps its value, the refusal is said.
void CPropertiesDialog::OnGetValue(int nGetId) {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    const ValueRow& row = *RowOf(nGetId);
    int nValue = 0;
    const bool bRead = (pFrame->Acquisition().m_torv.*row.pfnGet)(&nValue);
    SayIfRefused(bRead, std::wstring(L"Get ") + row.szName);
    if (!bRead)
        return;
    if (row.nEditId == IDC_INTEGRATION_TIME)
        m_nIntegrationTime = static_cast<uint32_t>(nValue);
    else
        SignedValue(row.nEditId) = nValue;
    UpdateData(false);
}

// An unchanged reading changes nothing on screen.
void CPropertiesDialog::OnGetAdcChannel0() {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    int nValue = 0;
    const bool bRead = pFrame->Acquisition().m_torv.TORVGetAtoDChannel0(&nValue);
    SayIfRefused(bRead, L"Get A to D Channel 0");
    if (!bRead)
        return;
    SetAdcChannel0(nValue);
}

void CPropertiesDialog::RefreshAdcChannel0() {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    const StatusRegisters& regs = pFrame->StatusRegs();
    SetAdcChannel0(static_cast<int>(ValueOf(regs, ADC_CHANNEL_0_VALUE)));
}

void CPropertiesDialog::SetAdcChannel0(int nValue) {
    const int nOld = m_nAdcChannel0;
    m_nAdcChannel0 = nValue;
    if (nValue == nOld)
        return;
    UpdateTemperature();
    UpdateData(false);
}

void CPropertiesDialog::UpdateTemperature() {
    const std::optional<float> fTemperature = TemperatureFromAdc(m_nAdcChannel0);
    if (fTemperature)
        m_fTemperature = *fTemperature;
    SetDlgItemText(IDC_TEMPERATURE, FormatTemperature(fTemperature));
}

// The operator's edits are held to the row's range at once.
void CPropertiesDialog::OnRangedValueChange(int nEditId) {
    UpdateData(true);
    int32_t& nValue = SignedValue(nEditId);
    const int nMaximum = RowOf(nEditId)->nMaximum;
    if (nValue > nMaximum) {
        nValue = nMaximum;
        UpdateData(false);
    } else if (nValue < 0) {
        nValue = 0;
        UpdateData(false);
    }
}

void CPropertiesDialog::OnAutoUpdate() {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    m_bUpdateEverySecond = m_bUpdateEverySecond == 1 ? 0 : 1;
    pFrame->Acquisition().m_bUpdateEverySecond = m_bUpdateEverySecond;
    SetDlgItemText(IDC_AUTO_UPDATE_STATE,
                   m_bUpdateEverySecond == 1 ? L"Update every 1s" : L"Auto Update Off");
}

// The new period reaches the view at once and starts its pacing, also before
// the device was opened.
void CPropertiesDialog::OnRenderingTimeChange() {
    UpdateData(true);
    const int nRuled = RenderingTimeRule(m_nRenderingTime);
    if (nRuled != m_nRenderingTime) {
        m_nRenderingTime = nRuled;
        UpdateData(false);
    }
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    CChildView& view = pFrame->View();
    if (view.m_nRenderingTime != m_nRenderingTime)
        JournalSettingChange(pFrame->Acquisition(), "rendering_time", m_nRenderingTime);
    view.m_nRenderingTime = m_nRenderingTime;
    view.StartAcqTimer();
}

void CPropertiesDialog::OnImageLinesChange() {
    UpdateData(true);
    if (m_nImageLines < kImageLinesMin) {
        m_nImageLines = kImageLinesMin;
        UpdateData(false);
    }
    if (m_nImageLines > kImageLinesMax) {
        m_nImageLines = kImageLinesMax;
        UpdateData(false);
    }
}

void CPropertiesDialog::OnStartWriting() {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    UpdateData(true);
    pFrame->StartWriting(m_nImageLines);
}
