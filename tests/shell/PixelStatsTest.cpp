// The "Pixel Statistics" window through its widgets: opened from the ribbon
// and its shortcut, fed with lines the scripted fake delivers, its figures,
// references, corrected view, copy and save.
#include "FakeTorv.h"
#include "MainFrame.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Samples per line, matching the 512 display size chosen in SetUp.
constexpr int kWidth = 512;
// Pixel indexes that the figures test makes dead, hot and noisy; the same numbers come back in the
// "Defect pixels" text.
constexpr int kDead = 100;
constexpr int kHot = 200;
constexpr int kNoisy = 300;

// One line's samples for pixel i of line k.
using LineRule = std::function<uint16_t(int i, int k)>;

} // namespace

// Members are built in order: the temporary folder, the fake, then the frame on the fake's Api, so
// the frame is destroyed before the fake.
class PixelStatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.isValid());
        m_frame.m_wndView.m_nDisplaySize = DISPLAY_SIZE_512;
    }
    // Window() dereferences the frame's window pointer, so it is only used after Open or the
    // shortcut has created the window.
    void Open() { m_frame.CommandButton(ID_PIXEL_STATS)->trigger(); }
    CPixelStatsWindow& Window() { return *m_frame.PixelStatsWindow(); }
    // nLines lines framed by markers, fetched as the view's timer would.
    void Arrive(int nLines, const LineRule& rule) {
        std::vector<uint16_t> stream;
        if (!m_bStreamStarted)
            stream.insert(stream.end(), {0xAAAA, 0x5555});
        m_bStreamStarted = true;
        for (int k = 0; k < nLines; ++k) {
            for (int i = 0; i < kWidth; ++i)
                stream.push_back(rule(i, k));
            stream.insert(stream.end(), {0xAAAA, 0x5555});
        }
        m_fake.AppendStream(stream);
        // Counts the paint events that reach the object it filters; returning false passes every
        // event on, so the watched view still paints as usual.
        m_frame.FetchAllReadyData();
        Window().Refresh();
    }
    // Finds a figure by its accessible name and checks that its accessible description repeats the
    // shown text; an unknown name records a failure and returns an empty string, which then fails
    // the caller's comparison too.
    std::string Figure(const char* szName) {
        for (const QLabel* pValue : Window().m_figureValues)
            if (pValue->accessibleName() == szName) {
                EXPECT_EQ(pValue->accessibleDescription(), pValue->text()) << szName;
                return pValue->text().toStdString();
            }
        ADD_FAILURE() << "no figure " << szName;
        return {};
    }

    QTemporaryDir m_folder;
    CFakeTorv m_fake;
    CMainFrame m_frame{m_fake.Api()};
    bool m_bStreamStarted = false;
};

TEST_F(PixelStatsTest, RibbonButtonAndShortcutOpenTheWindowWhichIsFedOnlyWhileShown) {
    m_frame.show();
    m_frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
    // The window does not exist until it is first opened.
    EXPECT_EQ(m_frame.PixelStatsWindow(), nullptr);
    EXPECT_EQ(m_frame.CommandButton(ID_PIXEL_STATS)->shortcut(),
              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // The key press goes to the view, so the shortcut is checked as reached from the frame's
    // content.
    QTest::keyClick(&m_frame.m_wndView, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_NE(m_frame.PixelStatsWindow(), nullptr);
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(m_frame.m_bPixelStats);

    // Closing by its button clears the frame's flag, and the five lines fed meanwhile are not
    // counted.
    Window().m_btnClose.click();
    EXPECT_FALSE(m_frame.m_bPixelStats);
    Arrive(5, [](int, int) { return uint16_t{1000}; });
    EXPECT_EQ(m_frame.m_pixelStats.Lines(), 0u) << "nothing is counted while closed";

    Open();
    EXPECT_TRUE(Window().isVisible());
    Arrive(1, [](int, int) { return uint16_t{1000}; });
    // A single line gives neither temporal noise nor fixed-pattern spread.
    EXPECT_EQ(Figure("Temporal noise"), "needs 2 lines") << "one line has no temporal noise";
    EXPECT_EQ(Figure("Fixed-pattern spread"), "needs 2 lines");
    Arrive(4, [](int, int) { return uint16_t{1000}; });
    // Five lines means 1 + 4 since reopening; the five fed while the window was closed stay out.
    EXPECT_EQ(Figure("Lines used"), "5");
    EXPECT_EQ(Figure("Temporal noise"), "0.00 DN");
    // Every control that can take focus must carry an accessible name.
    for (QWidget* pControl : Window().findChildren<QWidget*>())
        if (pControl->focusPolicy() != Qt::NoFocus) {
            EXPECT_FALSE(pControl->accessibleName().isEmpty()) << pControl->metaObject()->className();
        }
}

// Every pixel 1000 on even lines and 1002 on odd ones, with one dead, one hot
// and one noisy pixel.
TEST_F(PixelStatsTest, FiguresOfKnownLinesWithTheirDefectsAndTheCursorsReading) {
    Open();
    // Over 40 lines an ordinary pixel alternates 1000 and 1002 (mean 1001), the noisy one
    // alternates 700 and 1300, the dead one stays at 0 and the hot one at 4000.
    Arrive(40, [](int i, int k) -> uint16_t {
        if (i == kDead)
            return 0;
        if (i == kHot)
            return 4000;
        if (i == kNoisy)
            return k % 2 ? 1300 : 700;
        return k % 2 ? 1002 : 1000;
    });
    EXPECT_EQ(Figure("Lines used"), "40");
    EXPECT_EQ(Figure("Dead pixels"), "1");
    EXPECT_EQ(Figure("Hot pixels"), "1");
    EXPECT_EQ(Figure("Noisy pixels"), "1");
    EXPECT_EQ(Figure("Defect pixels"), "100 dead, 200 hot, 300 noisy");
    // A lit run's spread is its whole fixed pattern, no DSNU; the three
    // defects make all of it.
    EXPECT_EQ(Figure("Fixed-pattern spread"), "139.79 DN, without defects 0.00 DN");
    EXPECT_EQ(Figure("DSNU"), "needs a dark reference");
    EXPECT_EQ(Figure("PRNU"), "needs a dark reference");

    // Pixel 7 is ordinary: twenty 1000s and twenty 1002s give mean 1001.00, and σ 1.01 is the n −
    // 1 standard deviation, √(40 / 39); dividing by n would give 1.00.
    Window().m_wndProfile.SetCursor(7);
    EXPECT_EQ(Window().m_lblCursor.text().toStdString(),
              "Pixel 7: mean 1,001.00 DN, σ 1.01 DN, min 1,000, max 1,002");
    EXPECT_EQ(Window().m_lblCursor.accessibleDescription(), Window().m_lblCursor.text());
    // The profile's own description starts with the pixel and line counts.
    EXPECT_TRUE(Window().m_wndProfile.accessibleDescription().startsWith("512 pixels over 40 lines"));

    // Frozen, new lines leave the figures as they were.
    Window().m_chkFreeze.setChecked(true);
    // Ten more lines arrive while the window is frozen.
    Arrive(10, [](int, int) { return uint16_t{500}; });
    EXPECT_EQ(Figure("Lines used"), "40");
    Window().m_chkFreeze.setChecked(false);
    // Unfreezing shows 50, so the frozen lines were counted but not displayed.
    EXPECT_EQ(Figure("Lines used"), "50");
}

// Dark: 100 + i % 7 DN. Flat: 1000 DN above dark, every other pixel 2 %
// more and the rest 2 % less responsive: a PRNU of 2 %.
TEST_F(PixelStatsTest, DarkAndFlatReferencesGiveThePrnuAndTheCorrectedView) {
    // Dark offsets i % 7 run from 0 to 6 along the line, a standard deviation of about 2 DN, which
    // is 0.20 % of the 1000 DN flat level in the DSNU figure; the flat adds 1020 or 980 by pixel,
    // a ±2 % response, and k % 2 gives each pixel some temporal noise.
    const auto dark = [](int i, int) { return static_cast<uint16_t>(100 + i % 7); };
    const auto flat = [](int i, int k) {
        return static_cast<uint16_t>(100 + i % 7 + (i % 2 ? 1020 : 980) + k % 2);
    };
    m_frame.show();
    Open();
    Arrive(20, dark);
    // Correction stays disabled while no reference is kept.
    EXPECT_FALSE(Window().m_chkCorrected.isEnabled()) << "nothing to correct with yet";
    // Keeps the 20 dark lines as the dark reference.
    Window().m_btnKeepDark.click();
    EXPECT_EQ(Window().m_lblReferences.text().toStdString(),
              "References: dark 20 lines, flat none");

    Window().close(); // reopened, a fresh run begins
    Open();
    Arrive(20, flat);
    // The flat run is read against the kept dark reference.
    EXPECT_EQ(Figure("PRNU"), "2.00 %, without defects 2.00 %");
    EXPECT_TRUE(Figure("DSNU").starts_with("2.00 DN (0.20 %), without defects ")) << "the dark's";
    EXPECT_EQ(Figure("Defect pixels"), "none; dark reference: none");
    // Keeping the flat as well leaves the PRNU as it was.
    Window().m_btnKeepFlat.click();
    EXPECT_EQ(Figure("PRNU"), "2.00 %, without defects 2.00 %");

    // The uncorrected picture, compared after correction is switched on and again after the
    // references are cleared.
    const QImage raw = m_frame.m_wndView.grab().toImage();
    ASSERT_TRUE(Window().m_chkCorrected.isEnabled());
    Window().m_chkCorrected.setChecked(true);
    EXPECT_NE(m_frame.m_wndView.grab().toImage(), raw) << "the view draws corrected lines";
    // Clearing the references unchecks correction, brings back exactly the raw picture, and makes
    // the PRNU need a dark reference again.
    Window().m_btnClearReferences.click();
    EXPECT_FALSE(Window().m_chkCorrected.isChecked());
    EXPECT_EQ(m_frame.m_wndView.grab().toImage(), raw) << "and raw ones again";
    EXPECT_EQ(Figure("PRNU"), "needs a dark reference");
}

TEST_F(PixelStatsTest, CopyAndSaveGiveTheFiguresAndThePerPixelTable) {
    Open();
    Arrive(2, [](int i, int k) { return static_cast<uint16_t>(i + 2 * k); });

    // Emptied first, so leftover clipboard text cannot pass the checks.
    QApplication::clipboard()->clear();
    Window().m_btnCopy.click();
    const QString copied = QApplication::clipboard()->text();
    // The copy is tab-separated: the figures come first, then the per-pixel table, ending with the
    // last pixel.
    EXPECT_TRUE(copied.startsWith("Figure\tValue\nLines used\t2\n")) << copied.toStdString();
    EXPECT_TRUE(copied.contains("\nPixel\tMean (DN)\tStd (DN)\tMin (DN)\tMax (DN)\n"));
    EXPECT_TRUE(copied.contains("\n7\t8\t1.4142135623730951\t7\t9\n")) << "7 and 9: σ is √2";
    EXPECT_TRUE(copied.endsWith("\n511\t512\t1.4142135623730951\t511\t513\n"));

    const QString strCsv = m_folder.filePath("run.csv");
    bool bAsked = false;
    // A zero timer fires inside the modal file dialog's event loop that the save click starts, so
    // it can fill in the name and accept; bAsked shows that the dialog did appear.
    QTimer::singleShot(0, [&] {
        auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(pDialog, nullptr);
        bAsked = true;
        EXPECT_EQ(pDialog->acceptMode(), QFileDialog::AcceptSave);
        pDialog->selectFile(strCsv);
        static_cast<QDialog*>(pDialog)->accept();
    });
    Window().m_btnSave.click();
    EXPECT_TRUE(bAsked);
    QFile csv(strCsv);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(csv.readAll());
    // The saved file is the comma-separated form of the same content.
    EXPECT_TRUE(saved.startsWith("Figure,Value\nLines used,2\n")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("\n7,8,1.4142135623730951,7,9\n"));
    // Units sit in the column and row names, so no cell carries " DN".
    EXPECT_TRUE(saved.contains("\nMean level (DN),")) << "units in the names, not the cells";
    EXPECT_EQ(saved.indexOf(" DN"), -1) << saved.toStdString();
    // The plots are written beside the table under the same name with a .png extension.
    const QImage plots(m_folder.filePath("run.png"));
    EXPECT_FALSE(plots.isNull()) << "the plots beside the table";

    // A folder that is not there, or a folder where the plots would go: said
    // in a message box, and no file is replaced.
    ASSERT_TRUE(QDir(m_folder.path()).mkpath("taken.png"));
    const QString strMissing = m_folder.filePath("missing/run.csv");
    const struct {
        QString strCsv;
        QString strSaid;
    } cases[] = {
        {strMissing, "Cannot write " + strMissing + ": No such file or directory"},
        {m_folder.filePath("taken.csv"), "Cannot write the plots to " +
                                             m_folder.filePath("taken.png") +
                                             ": it is a folder, not a regular file"},
    };
    for (const auto& c : cases) {
        QString strSaid;
        // The outer timer runs inside the file dialog; the inner one, queued from there, runs
        // inside the message box that the failed save opens after the dialog is accepted, and
        // records the box's text.
        QTimer::singleShot(0, [&] {
            auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(pDialog, nullptr);
            QTimer::singleShot(0, [&] {
                auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(pBox, nullptr);
                strSaid = pBox->text();
                pBox->accept();
            });
            pDialog->selectFile(c.strCsv);
            static_cast<QDialog*>(pDialog)->accept();
        });
        Window().m_btnSave.click();
        EXPECT_EQ(strSaid, c.strSaid);
    }
    // The failed saves created nothing in the missing folder and left taken.png a folder.
    EXPECT_FALSE(QFile::exists(strMissing));
    EXPECT_TRUE(QFileInfo(m_folder.filePath("taken.png")).isDir());
}
