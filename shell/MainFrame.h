// The main window: owns the device and acquisition state, the central view and
// the operator's device commands, and closes everything down in order.
#pragma once

#include "AcqEvent.h"
#include "Acquisition.h"
#include "CaptionStrip.h"
#include "CharacteriseDialog.h"
#include "ChildView.h"
#include "CommandIds.h"
#include "CursorReadout.h"
#include "CustomizeDialog.h"
#include "DeviceSettings.h"
#include "PanelFrame.h"
#include "PixelStatsWindow.h"
#include "PropertiesView.h"
#include "RecordingControls.h"
#include "RecordingIndexing.h"
#include "RecordingPlayer.h"
#include "RibbonBar.h"
#include "StreamHealth.h"
#include "StreamHealthBar.h"
#include "StreamHealthWindow.h"
#include "TerminalView.h"

#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QProgressDialog>
#include <QTimer>
#include <chrono>
#include <functional>
#include <map>
#include <memory>

class QAction;

inline constexpr int IDR_PANE_INFORMATION = 4000;
inline constexpr int IDR_PANE_PROPERTIES = 4001;

class CMainFrame : public QMainWindow, public CAcquisition, public IPanelFrame {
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
    // The ribbon's About button: m_onAbout, when the application has set it.
    void OnRibbonAbout();
    // "Recording Folder...": the folder recordings go to, chosen in a folder
    // dialog and kept for the next start.
    void OnRecordFolder();

    // Command 35001 from the ribbon's context menu: the customise sheet, modal.
    void OnCustomize();
    // The sheet OnCustomize shows, acting on this frame's commands.
    std::unique_ptr<CCustomizeDialog> CreateCustomizeDialog();
    // The ribbon's own tips on its buttons, or none.
    void SetShowScreenTips(bool bShow);
    bool ShowsScreenTips() const { return m_bShowScreenTips; }

    // The ribbon's command for a command id, or null.
    QAction* CommandButton(int nId) const;

    // What the control panel reaches here.
    CAcquisition& Acquisition() override { return *this; }
    CChildView& View() override { return m_wndView; }
    bool ReadStatusRegisters() override;
    const StatusRegisters& StatusRegs() const override { return m_statusRegs; }
    void StartWriting(int nLines) override;
    void ShowPanelMessage(const std::wstring& strText) override { ShowMessage(QString::fromStdWString(strText)); }

    // SIGTERM or SIGINT: the window closes as the operator's close does, a
    // modal dialog open then answered with Cancel first; said on standard error.
    void CloseOnStopSignal(int nSignal);

    // The status bar's message pane: the whole text also in its tooltip, since
    // a long one is cut off at the pane's edge.
    void ShowMessage(const QString& strText);

    // Messages 500 to 503: the status pane from the frame's state, the counters
    // after a fetch, and the pacing timer's two device refreshes.
    void OnRefreshTerminal();
    void OnAcqCounters();
    void OnAcqAutoUpdate();
    void OnAcqSecondUpdate();

    // The pane layout from strSection of the layout file at strPath; false, the
    // panes left as they are, when the file holds no layout that applies.
    bool LoadPaneLayout(const QString& strPath, const QString& strSection);
    // Writes the whole layout file with the present layout in strSection.
    bool SavePaneLayout(const QString& strPath, const QString& strSection);
    // The window file's rectangle and state; what is unusable leaves the frame
    // where and as it is.
    void LoadWindowPlacement(const QString& strPath);
    bool SaveWindowPlacement(const QString& strPath);

    // The stream health figures of the dSeconds since the last: the status
    // bar's sections, the warnings, the window while it is shown.
    void OnStreamHealthSecond(double dSeconds);
    // The "Stream health" window, as a click on the status bar's sections shows it.
    void ShowStreamHealthWindow();
    CStreamHealthWindow* StreamHealthWindow() const { return m_pStreamHealthWindow.get(); }
    // "Pixel Statistics": the window, made the first time and shown again as
    // it was left; the statistics are fed while it is shown.
    void OnPixelStats();
    CPixelStatsWindow* PixelStatsWindow() const { return m_pPixelStatsWindow.get(); }
    // "Characterise…": the photon transfer dialog, made the first time.
    void OnCharacterise();
    CCharacteriseDialog* CharacteriseDialog() const { return m_pCharacteriseDialog.get(); }

    // "Save Settings…" and "Load Settings…": the device's settings, the
    // display's and the fetch mode in a settings file chosen in a file dialog.
    void OnSaveSettings();
    void OnLoadSettings();
    // Sets the device, the panel, the display and the fetch mode from the file
    // at strPath and says what the device did not take; false, with the reason
    // said and nothing changed, when the file is refused, the device is not
    // open, a recording plays or a capture to file runs.
    bool LoadSettings(const std::string& strPath);

    // "Open Recording…": recording files chosen in a file dialog, played in
    // place of the device; "Close Recording": the device again, as it was.
    void OnOpenRecording();
    void OnCloseRecording();
    // Plays the recording the operands name (files, or a folder of them): the
    // device's capture waits, the recording is read through on a thread of
    // its own with its progress shown, then it plays. False, with the reason
    // in the message pane and nothing changed, when it cannot be opened now;
    // one that turns out unplayable is said so, the device given back as it
    // was unless another recording plays.
    bool OpenRecording(const std::vector<std::string>& operands);
    bool RecordingIndexing() const { return m_pIndexing != nullptr; }
    QProgressDialog* RecordingIndexProgress() const { return m_pIndexProgress.get(); }
    const CRecordingPlayer* RecordingPlayer() const { return m_pPlayer.get(); }
    // Called on the thread that reads a recording through, before each read
    // (tests hold it there).
    std::function<void()> m_onRecordingIndexStep;

    StatusRegisters m_statusRegs = {}; // registers 0x00 to 0x2F as last read
    std::function<void()> m_onAbout;   // the About box, set by the application
    CRibbonBar m_wndRibbon;
    QWidget m_wndSplitter; // two fixed rows: the caption strip above the view
    CCaptionStrip m_wndCaption;
    CChildView m_wndView;
    QDockWidget m_paneTerminal;   // pane 4000, "Information"
    QDockWidget m_paneProperties; // pane 4001, "Properties"
    CTerminalView m_wndTerminalView;
    CPropertiesView m_wndPropertiesView;
    CCursorReadout m_wndCursorReadout; // status bar: the view under the mouse
    CStreamHealthBar m_wndStreamHealthBar;
    CRecordingControls m_wndRecordingControls; // under the view while a recording plays

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    bool event(QEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void OnClose();
    void OnCreateClient();
    void CreateStatusBar();
    void UpdateKeyIndicators();
    void CreateStreamHealth();
    void ResetStreamHealth();
    void EndHealthWarning();
    void FitStreamHealthSections();
    // The device's state in the status bar and the "Stream health" window.
    void ShowDeviceState();
    // The frame's key filter: the keys that go nowhere from the frame and the view.
    static bool PreTranslateMessage(const QKeyEvent& key);
    void CreateCommandBar();
    void CreateRibbonBar();
    void CreateCustomizeCommand();
    void LoadCommandBarsState();
    void SaveCommandBarsState();
    void SetCheck(int nId, bool bChecked);
    void ResetAfterClosing(int nDeviceState);
    // After each look at the device state: a device gone while open is closed.
    void CheckDeviceLost();
    void CreatePanes();
    void ShowWaitCursor(bool bWait);
    void AddPane(QDockWidget& pane, int nId, const char* szCaption, Qt::DockWidgetArea area);
    void OnPaneShown(QDockWidget& pane);
    void RestorePanesAndPlacement();
    void SavePanesAndPlacement();
    // Said in the message pane when the layout and window files cannot be
    // written, while the operator can still do something about it.
    void CheckStateFolder();
    // A recording folder of the user's is made when first needed.
    void PrepareRecordFolder();
    void ReadDllVersion();

    CFrameEventPoster m_eventPoster;
    std::map<int, QAction*> m_commands;
    bool m_bClosed = false;
    bool m_bCloseRequested = false; // closed by the operator, not only destroyed
    bool m_bWaitCursor = false;
    bool m_bShowScreenTips = true;
    QObject* m_pToolTipBlocker = nullptr; // on the ribbon's buttons while ScreenTips are off
    QLabel m_keyIndicators[3];            // "CAP", "NUM", "SCRL"
    QTimer m_keyLockTimer;
    CStreamHealth m_streamHealth;
    QTimer m_streamHealthTimer;
    std::chrono::steady_clock::time_point m_lastHealthSecond;
    QString m_strHealthWarning; // the warning last put into the message pane
    QTimer m_deviceStateTimer;
    int m_nShownDeviceState = -2;   // none shown yet
    bool m_bCaptureStarted = false; // "Start Capture" succeeded and nothing stopped it since
    bool m_bDeviceOpen = false;     // "Open" succeeded and nothing closed the device since
    bool m_bDeviceSeenOpen = false; // and the monitor has read it open since
    std::unique_ptr<CStreamHealthWindow> m_pStreamHealthWindow;
    // The pixel statistics' width: the display's, or the newest line's while
    // it is "Auto Size".
    int PixelStatsWidth() const;
    std::unique_ptr<CPixelStatsWindow> m_pPixelStatsWindow;
    std::unique_ptr<CCharacteriseDialog> m_pCharacteriseDialog;

    // The journal beside a recording: what the recorder asks the window for,
    // the device's debug text and the settings files loaded.
    void ConnectJournal();
    void JournalDebugText(const std::wstring& strText);
    void JournalSettingsLoaded(const std::string& strPath, const DeviceSettings& settings,
                               const std::vector<std::string>& notTaken);

    // The settings as the panel, the display and the fetch mode show them.
    DeviceSettings PanelSettings() const;
    // The settings as the window holds them: the device's where it tells them,
    // else the panel's last; unread names what the device did not tell.
    DeviceSettings WindowSettings(std::vector<std::string>& unread);
    void ShowSettings(const DeviceSettings& settings);
    // In the message pane and the debug text.
    void SaySettings(const QString& strText, const std::vector<std::string>& details);
    // The extra registers of the last settings file loaded, saved again.
    std::vector<RegisterSetting> m_settingsRegisters;
    QString m_strSettingsFile; // the last one saved or loaded, where the dialogs start

    // After each fetch from a recording: its position, its journal's events
    // up to there, what stopped it, and a pause at its end.
    void ShowPlaybackProgress();
    void SeekRecording(uint64_t nLine);
    void RestartLines();
    void EnableDeviceCommands(bool bEnable);
    void EnableStartWriting();
    void OnRecordingIndexTick();
    void FinishOpenRecording();
    void StartPlaying(std::unique_ptr<CRecordingPlayer> pPlayer);
    void HoldDeviceForPlayback();
    void ReleaseDeviceAfterPlayback();
    std::unique_ptr<CRecordingPlayer> m_pPlayer;
    std::string m_strPlaybackErrorSaid;
    bool m_bDeviceHeldForPlayback = false; // the device waits while a recording opens or plays
    std::unique_ptr<CRecordingIndexing> m_pIndexing;
    std::unique_ptr<QProgressDialog> m_pIndexProgress;
    QTimer m_recordingIndexTimer;
    // The device as the first recording opened found it.
    struct DeviceBeforePlayback {
        bool bTimerRunning = false;
        bool bCaptureStarted = false;
        int nFetchMode = FETCH_ALL_READY_DATA;
    } m_deviceBeforePlayback;
};
