// The "Information" pane in its view inside a window that records every key
// press handed on to it, with a stand-in for the main frame's window that
// connects the pane.
#pragma once

#include "TerminalIds.h"
#include "TerminalView.h"

#include <QKeyEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <vector>

// A top-level window that notes the keys its children handed on, other than
// the modifiers pressed on their own.
class CKeyRecorder : public QWidget {
public:
    std::vector<int> m_keys;

protected:
    void keyPressEvent(QKeyEvent* pEvent) override {
        switch (pEvent->key()) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_Meta:
            return;
        default:
            m_keys.push_back(pEvent->key());
        }
    }
};

class TerminalTest : public ::testing::Test {
protected:
    void SetUp() override { CreatePane(); }

    // Shows the pane for the first time, wider and higher than the dialog.
    void CreatePane() {
        m_window.resize(1600, 500);
        m_view.CreatePaneWindow(&m_window);
        m_view.setGeometry(0, 0, 1600, 500);
        m_view.show();
        m_window.show();
        m_window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    }
    // Connects the pane, as the frame does once it was first shown.
    void Connect() { Host().m_pMainFrame = &m_frame; }

    CDialogTerminal& Host() { return m_view.m_wndDialogTerminal; }
    CTerminalDialog& Dialog() { return Host().m_dlgTerminal; }
    CommunicationBoxManager& Box() { return Dialog().m_wndTextBox; }
    QString Text(int nId) { return QString::fromStdWString(Dialog().GetDlgItemText(nId)); }
    // The box's rectangle in the pane's view, which shows nothing beyond its own.
    QRect BoxInView() { return QRect(Box().mapTo(&m_view, QPoint(0, 0)), Box().size()); }
    // Whether the box's last line lies wholly inside the part of the box that shows.
    bool LastLineShows() {
        const QRect line(0, Box().cursorRect(Box().textCursor()).top(), Box().viewport()->width(),
                         Box().fontMetrics().height());
        return Box().textCursor().atEnd() && Box().viewport()->rect().contains(line);
    }
    // The box's own copy, with its line breaks as the box shows them.
    QString Kept() {
        return QString::fromStdWString(Box().GetText()).replace("\r\n", "\n").replace('\r', '\n');
    }

    QWidget m_frame;
    CKeyRecorder m_window;
    CTerminalView m_view;
};
