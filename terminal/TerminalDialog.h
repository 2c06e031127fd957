// The status and terminal dialog, built from template 2001: the library,
// driver and firmware versions, the line counters, the library's data figure
// and the device's debug text with a "Clear" button.
#pragma once

#include "CommunicationBoxManager.h"
#include "Dialog.h"

#include <QRect>
#include <cstdint>
#include <string>

class CDialogTerminal;
class QPushButton;

class CTerminalDialog : public CDialog {
public:
    CTerminalDialog();
    ~CTerminalDialog() override;

    // Hands strText to the text box.
    void AppendText(const std::wstring& strText);
    // Shows the counters, once the pane is connected; nothing before.
    void ShowCounters(uint32_t dwDebugStream, uint32_t nReadPos, uint32_t nWritePos,
                      uint32_t nLineCount, uint32_t nLineIndex, int32_t nLineSize);
    // Stretches the text box to 4 pixels before the right and bottom edges of
    // rect (the dialog's area that the pane shows), keeping its top-left
    // corner, never smaller than 120 by 100 pixels.
    void ResizeTextBox(const QRect& rect);
    // The part of the dialog, from its top-left corner, that shows the text box
    // at its least size with its margin.
    QSize TextBoxLeastArea() const;

    CDialogTerminal* m_pHost = nullptr;
    std::wstring m_strDllVersion;
    std::wstring m_strDriverVersion;
    std::wstring m_strFirmwareVersion;
    std::wstring m_strDeviceInfo;
    std::wstring m_strDeviceState;
    std::wstring m_strLineSize;
    std::wstring m_strCurTemperature;
    std::wstring m_strCoolStatus;
    std::wstring m_strTermStatus;
    std::wstring m_strLastError;
    std::wstring m_strUsbDataKB;
    std::wstring m_strReadPos;
    std::wstring m_strWritePos;
    std::wstring m_strLineCount;
    std::wstring m_strLineIndex;
    CommunicationBoxManager m_wndTextBox;
    std::wstring m_strSearch;
    // The template's image buttons, once the dialog is created.
    QPushButton* m_btnSave = nullptr;
    QPushButton* m_btnOpen = nullptr;
    QPushButton* m_btnClear = nullptr;
    QPushButton* m_btnUpdate = nullptr;
    QPushButton* m_btnSearch = nullptr;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    void OnCommand(int nId, Notification nCode) override;
    bool PreTranslateMessage(const QKeyEvent& key) override;
    QWidget* OwnControl(const DialogControl& control) override;

private:
    // Whether the frame has connected the pane.
    bool IsConnected() const;
    // Button nId with the image of bitmap nBitmapId.
    QPushButton* SetUpButton(int nId, int nBitmapId);

    void OnClear();
    void OnChangeTextBox();
};
