// The main window: owns the device and acquisition state, the central view and
// the operator's device commands, and closes everything down in order.
#pragma once

#include "AcqEvent.h"
#include "Acquisition.h"
#include "ChildView.h"
#include "CommandIds.h"

#include <QMainWindow>
#include <map>

class QAction;
class QToolBar;

class CMainFrame : public QMainWindow, public CAcquisition {
public:
    explicit CMainFrame(const TorvApi& torv, QWidget* pParent = nullptr);
    // Closes down in order while every member is still there; afterwards the
    // acquisition state no longer reaches the frame.
    ~CMainFrame() override;

    void OnDriverInit();
    void OnDriverUninit();
    void OnUsbOpen();
    void OnUsbClose();
    void OnWriteFiles();
    void OnStartCapture();
    void OnStopCapture();
    void OnPatternGenerator();
    void OnOscilloscope();
    void OnAutoUpdate();
    void OnImageByImage();
    void OnAllReadyData();

    // The command bar's button for a command id, or null.
    QAction* CommandButton(int nId) const;

    CChildView m_wndView;

protected:
    void closeEvent(QCloseEvent* pEvent) override;

private:
    void OnClose();
    void CreateCommandBar();
    void AddCommand(QToolBar* pBar, int nId, const char* szCaption, const char* szDescription,
                    bool bCheckable, void (CMainFrame::*pfnHandler)());
    void SetCheck(int nId, bool bChecked);
    void ResetAfterClosing(int nDeviceState);

    CFrameEventPoster m_eventPoster;
    std::map<int, QAction*> m_commands;
    bool m_bClosed = false;
};
