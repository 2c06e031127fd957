// The sensor's modes, sent to the device as the radios are clicked, and the
// display's brightness and width mode. A radio the device refused stays
// selected until the next status reload; the refusal is said.
#include "Acquisition.h"
#include "ChildView.h"
#include "PanelFrame.h"
#include "PanelJournal.h"
#include "PropertiesDialog.h"
#include "PropertiesIds.h"

#include <algorithm>

// A fixed display width follows the pixel mode; "Auto Size" is left alone.
void CPropertiesDialog::OnPixelMode(int nMode) {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    if (m_nDisplaySize != DISPLAY_SIZE_AUTO) {
        m_nDisplaySize = nMode == 0 ? DISPLAY_SIZE_256 : DISPLAY_SIZE_512;
        CheckRadioButton(IDC_DISPLAY_AUTO, IDC_DISPLAY_512, IDC_DISPLAY_AUTO + m_nDisplaySize);
        pFrame->View().m_nDisplaySize = m_nDisplaySize;
    }
    const bool bDone = pFrame->Acquisition().m_torv.TORVSetPixelMode(nMode);
    JournalSettingChange(pFrame->Acquisition(), "pixel_mode", nMode, bDone);
    SayIfRefused(bDone, nMode == 0 ? L"Setting Pixel Mode to 256 pixel"
                                   : L"Setting Pixel Mode to 512 pixel");
}

void CPropertiesDialog::OnInterfaceSpeed(int nSpeed) {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    const bool bDone = pFrame->Acquisition().m_torv.TORVSetInterfaceSpeed(nSpeed);
    JournalSettingChange(pFrame->Acquisition(), "interface_speed", nSpeed, bDone);
    SayIfRefused(bDone, nSpeed == 0 ? L"Setting Interface Speed to Normal Speed"
                                    : L"Setting Interface Speed to High Speed");
}

// The parallel interface runs at normal speed only: the radio shows it, the
// device is not told the speed again.
void CPropertiesDialog::OnInterfaceStyle(int nStyle) {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    if (nStyle == 1)
        CheckRadioButton(IDC_SPEED_NORMAL, IDC_SPEED_HIGH, IDC_SPEED_NORMAL);
    const bool bDone = pFrame->Acquisition().m_torv.TORVSetInterfaceStyle(nStyle);
    JournalSettingChange(pFrame->Acquisition(), "interface_style", nStyle, bDone);
    SayIfRefused(bDone, nStyle == 0 ? L"Setting Interface Style to Sequential"
                                    : L"Setting Interface Style to Parallel");
}

void CPropertiesDialog::OnMuxControl(int nMux) {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    const bool bDone = pFrame->Acquisition().m_torv.TORVSetMuxControl(nMux);
    JournalSettingChange(pFrame->Acquisition(), "mux_control", nMux, bDone);
    SayIfRefused(bDone,
                 nMux == 0 ? L"Setting Mux Control to Normal" : L"Setting Mux Control to Inverted");
}

void CPropertiesDialog::OnGain(int nGain) {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    const bool bDone = pFrame->Acquisition().m_torv.TORVSetGain(nGain);
    JournalSettingChange(pFrame->Acquisition(), "gain", nGain, bDone);
    SayIfRefused(bDone, nGain == 0 ? L"Setting Gain to Low" : L"Setting Gain to High");
}

void CPropertiesDialog::OnBrightness() {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    const int k = std::clamp(
        GetCheckedRadioButton(IDC_BRIGHTNESS_1, IDC_BRIGHTNESS_256) - IDC_BRIGHTNESS_1, 0, 8);
    CAcquisition& acquisition = pFrame->Acquisition();
    if (k == acquisition.m_nBrightness)
        return;
    acquisition.m_nBrightness = k;
    JournalSettingChange(acquisition, "brightness", k);
    pFrame->View().update();
}

// The display picks the width mode up when it next draws.
void CPropertiesDialog::OnDisplaySize() {
    IPanelFrame* pFrame = Frame();
    if (pFrame == nullptr)
        return;
    m_nDisplaySize = GetCheckedRadioButton(IDC_DISPLAY_AUTO, IDC_DISPLAY_512) - IDC_DISPLAY_AUTO;
    if (pFrame->View().m_nDisplaySize == m_nDisplaySize)
        return;
    pFrame->View().m_nDisplaySize = m_nDisplaySize;
    JournalSettingChange(pFrame->Acquisition(), "display_width", m_nDisplaySize);
}
