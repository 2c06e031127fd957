// The "Properties" pane's view: the control panel's host inside a pane view.
#pragma once

#include "DialogProperties.h"
#include "PaneView.h"
#include "ProgressPanel.h"

class CPropertiesView : public CPaneView, public IProgressPanel {
public:
    CPropertiesView();
    ~CPropertiesView() override;

    // After the frame re-read A to D channel 0 into its status copy.
    void RefreshAdcChannel0();
    void SetProgressText(const std::wstring& strText) override;

    CDialogProperties m_wndDialogProperties;

protected:
    QWidget* CreateClient() override;
};
