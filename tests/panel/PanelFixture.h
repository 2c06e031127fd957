// The control panel in its pane view, connected to a stand-in for the main
// frame over the scripted fake library, with the means to use it as an operator
// does: type into an edit, click a button or radio, read a field, and catch the
// message box that a field which does not parse brings up.
#pragma once

#include "Acquisition.h"
#include "ChildView.h"
#include "FakeTorv.h"
#include "PanelFrame.h"
#include "PropertiesIds.h"
#include "PropertiesView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

// The frame as the panel sees it: the acquisition state on the fake library, a
// display view, the status copy and the capture requests.
class CTestPanelFrame : public IPanelFrame {
public:
    explicit CTestPanelFrame(const TorvApi& torv) : m_acquisition(torv) {}

    CAcquisition& Acquisition() override { return m_acquisition; }
    CChildView& View() override { return m_view; }
    bool ReadStatusRegisters() override {
        unsigned char regs[STATUS_REGISTER_COUNT];
        if (!m_acquisition.m_torv.TORVGetRegisters(regs, STATUS_REGISTER_COUNT, 0))
            return false;
        std::memcpy(m_statusRegs, regs, sizeof(m_statusRegs));
        return true;
    }
    const StatusRegisters& StatusRegs() const override { return m_statusRegs; }
    void StartWriting(int nLines) override { m_writes.push_back(nLines); }
    void ShowPanelMessage(const std::wstring& strText) override { m_messages.push_back(strText); }

    CAcquisition m_acquisition;
    CChildView m_view;
    StatusRegisters m_statusRegs = {};
    std::vector<int> m_writes; // the line counts asked for, in order
    std::vector<std::wstring> m_messages; // what the panel said in the message pane
};

class PanelTest : public ::testing::Test {
protected:
    PanelTest() {
        m_window.resize(600, 1000);
        m_view.CreatePaneWindow(&m_window);
        m_view.setGeometry(0, 0, 600, 1000);
        m_view.show();
        m_window.show();
        m_window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }

    // Connects the panel, as the frame does once the pane was first shown.
    void Connect() { m_view.m_wndDialogProperties.m_pMainFrame = &m_frame; }

    CPropertiesDialog& Dialog() { return m_view.m_wndDialogProperties.m_dlgProperties; }
    QLineEdit* Edit(int nId) { return qobject_cast<QLineEdit*>(Dialog().GetDlgItem(nId)); }
    QAbstractButton* Button(int nId) {
        return qobject_cast<QAbstractButton*>(Dialog().GetDlgItem(nId));
    }
    QString Text(int nId) { return QString::fromStdWString(Dialog().GetDlgItemText(nId)); }
    bool Checked(int nId) { return Button(nId)->isChecked(); }

    // The operator selects the whole text of edit nId and types strText over it,
    // key by key.
    void Type(int nId, const QString& strText) {
        QLineEdit* pEdit = Edit(nId);
        pEdit->setFocus();
        pEdit->selectAll();
        QTest::keyClicks(pEdit, strText);
    }
    // The operator selects the whole text and pastes strText over it at once.
    void Paste(int nId, const QString& strText) {
        QLineEdit* pEdit = Edit(nId);
        pEdit->setFocus();
        pEdit->selectAll();
        pEdit->insert(strText);
    }
    void Click(int nId) { QTest::mouseClick(Button(nId), Qt::LeftButton); }

    // Runs action and answers every message box it brings up with OK; returns
    // the boxes' texts, in order.
    std::vector<QString> MessagesDuring(const std::function<void()>& action) {
        std::vector<QString> texts;
        QTimer closer;
        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(pBox->text());
                pBox->accept();
            }
        });
        closer.start();
        action();
        return texts;
    }

    CFakeTorv m_fake;
    CTestPanelFrame m_frame{m_fake.Api()};
    QWidget m_window;
    CPropertiesView m_view;
};
