// The main frame on the scripted fake, its recordings and state going to a
// folder of the test's own.
#pragma once

#include "FakeTorv.h"
#include "MainFrame.h"
#include "TempFolder.h"

#include <QAction>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class FrameInFolderTest : public ::testing::Test {
protected:
    FrameInFolderTest() : m_strOldFolder(g_strAppFolder) {
        g_strAppFolder = m_folder.string() + "/";
        m_pFrame = std::make_unique<CMainFrame>(m_fake.Api());
    }
    ~FrameInFolderTest() override {
        m_pFrame.reset();
        g_strAppFolder = m_strOldFolder;
    }
    void Click(int nId) { m_pFrame->CommandButton(nId)->trigger(); }

    CTempFolder m_temp;
    const std::filesystem::path m_folder = m_temp.Path();
    std::string m_strOldFolder;
    CFakeTorv m_fake;
    std::unique_ptr<CMainFrame> m_pFrame;
};
