// The "Characterise…" dialog through its widgets: opened from the ribbon, a
// run started on the scripted fake, fed lines made by a sensor model at the
// integration time and light the run has set, its progress, the operator's
// prompt, Cancel restoring the device, the figures and plots, the report
// saved, and the reasons a run does not start or ends early.
#include "FakeTorv.h"
#include "MainFrame.h"
#include "RecordingOpened.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>
#include <tuple>

namespace {

// 512 pixels a line, matching the DISPLAY_SIZE_512 that SetUp selects.
constexpr int kWidth = 512;
// The register the light series switches. Its old value and the old integration time are what a
// finished or cancelled run must leave behind.
constexpr int kLightRegister = 0x40;
constexpr int kOldExposureUs = 250;
constexpr uint8_t kOldLight = 0x22;
// The model: K DN per electron, electrons per microsecond with the light on,
// read noise in electrons, an offset, and a converter that ends at 4095.
constexpr double kGain = 0.5;
constexpr double kElectronsPerUs = 100;
constexpr double kReadNoiseE = 10;
constexpr double kOffsetDn = 100;

// Drives a CMainFrame over a scripted CFakeTorv. The dialog's clock is bound to m_now, so settle
// times pass only when a test advances it. Lines come only from Deliver, generated from the sensor
// model below.
class CharacteriseTest : public ::testing::Test {
public: // the table of cases below arranges through it
    // The fake's defaults are set before the ribbon opens the dialog, so the dialog reads them
    // when it opens. The WhyARunDoesNotStartOrEndsEarlyIsSaid test calls SetUp again on the same
    // frame after Reset.
    void SetUp() override {
        m_fake.SetDefault("TORVGetExposureTime", FakeReply::Value(kOldExposureUs));
        m_fake.m_registers[kLightRegister] = kOldLight;
        m_frame.m_wndView.m_nDisplaySize = DISPLAY_SIZE_512;
        m_frame.CommandButton(ID_CHARACTERISE)->trigger();
        ASSERT_NE(m_frame.CharacteriseDialog(), nullptr);
        // The run's clock reads m_now, so each Step's added second is the only time that passes.
        Dialog().m_clock = [this] { return m_now; };
        // A short run: 10 steps from 10 to 100 us of 100 lines.
        Dialog().m_spnSteps.setValue(10);
        Dialog().m_spnMinUs.setValue(10);
        Dialog().m_spnMaxUs.setValue(100);
        Dialog().m_spnLines.setValue(100);
    }
    CCharacteriseDialog& Dialog() { return *m_frame.CharacteriseDialog(); }
    // Init, open, start capture, in that order: a run needs an open device that is capturing.
    void OpenAndCapture() {
        for (const int nId : {ID_DRIVER_INIT, ID_USB_OPEN, ID_START_CAPTURE})
            m_frame.CommandButton(nId)->trigger();
    }
    // Scans every recorded call; the last TORVSetExposureTime wins. std::stoi reads the digits
    // after the parenthesis and stops at the first non-digit. Returns -1 if no such call was made.
    int LastExposureSet() const {
        int nUs = -1;
        const std::string strCall = "TORVSetExposureTime(";
        for (const std::string& call : m_fake.Calls())
            if (call.rfind(strCall, 0) == 0)
                nUs = std::stoi(call.substr(strCall.size()));
        return nUs;
    }
    // Lines as the sensor makes them at the time and light now set.
    void Deliver(int nLines) {
        // Light falls on the sensor when the register holds 0x64, the dialog's On value, or when
        // the operator has not covered the sensor.
        const double dUs = LastExposureSet();
        const bool bLight = m_fake.m_registers[kLightRegister] == 0x64 || m_bUncovered;
        std::vector<uint16_t> stream;
        // The 0xAAAA, 0x5555 pair opens the whole stream only once; after that, it follows each
        // line.
        if (!m_bStreamStarted)
            stream.insert(stream.end(), {0xAAAA, 0x5555});
        m_bStreamStarted = true;
        for (int k = 0; k < nLines; ++k) {
            for (int i = 0; i < kWidth; ++i) {
                // Electrons per pixel are 100 per microsecond times the time, scaled by 0.99, 1.00
                // or 1.01 as i % 3 cycles. The noise is shot noise plus read noise: its variance
                // is the electron count plus 10². At 10 us, pixel 0 gets 990 e⁻. That gives 100 +
                // 0 + 0.5 × 990 = 595 DN before noise, with the i % 5 term adding a fixed dark
                // pattern.
                const double dElectrons =
                    bLight ? kElectronsPerUs * dUs * (1 + 0.01 * (i % 3 - 1)) : 0;
                std::normal_distribution<double> noise(
                    0, std::sqrt(dElectrons + kReadNoiseE * kReadNoiseE));
                const double dDn = kOffsetDn + i % 5 + kGain * (dElectrons + noise(m_random));
                // Rounded and clamped to 0..4095. The converter fills at about (4095 - 100) / 0.5
                // ≈ 7990 e⁻, which is near 80 us with the light on.
                stream.push_back(static_cast<uint16_t>(std::clamp(std::lround(dDn), 0L, 4095L)));
            }
            stream.insert(stream.end(), {0xAAAA, 0x5555});
        }
        m_fake.AppendStream(stream);
        // Keeps fetching until the frame reports nothing left unfinished, so all appended lines
        // are taken before the step goes on.
        do
            m_frame.FetchAllReadyData();
        while (m_frame.m_bFetchUnfinished);
    }
    // One step: the settle time passes, two captures arrive, the next begins.
    void Step() {
        // One second covers the settle time. The first Tick lets the step begin capturing. The 2 ×
        // 100 lines fill its two captures, and the second Tick closes the step and starts the
        // next.
        m_now += std::chrono::seconds(1);
        Dialog().Tick();
        Deliver(2 * Dialog().m_spnLines.value());
        Dialog().Tick();
    }
    // Finds a figure by its accessible name and checks that its accessible description reads the
    // same as its text. A missing figure fails the test and gives an empty string.
    std::string Figure(const char* szName) {
        for (const QLabel* pValue : Dialog().m_figureValues)
            if (pValue->accessibleName() == szName) {
                EXPECT_EQ(pValue->accessibleDescription(), pValue->text()) << szName;
                return pValue->text().toStdString();
            }
        ADD_FAILURE() << "no figure " << szName;
        return {};
    }
    std::string Status() { return Dialog().m_lblStatus.text().toStdString(); }
    // Answers the next folder dialog with strFolder; pSaid, when given, takes
    // the text of the message box that may follow.
    static void ChooseFolder(const QString& strFolder, QString* pSaid = nullptr) {
        // Must be called before the click that opens the folder dialog, because the timer runs
        // inside that dialog's modal loop. The inner timer is queued before accept, so it fires in
        // the message box's loop that may follow.
        QTimer::singleShot(0, [strFolder, pSaid] {
            auto* pDialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(pDialog, nullptr);
            if (pSaid != nullptr)
                QTimer::singleShot(0, [pSaid] {
                    auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    ASSERT_NE(pBox, nullptr);
                    *pSaid = pBox->text();
                    pBox->accept();
                });
            pDialog->selectFile(strFolder);
            static_cast<QDialog*>(pDialog)->accept();
            // Still visible after accept means the folder dialog refused the path. Rejecting it
            // lets the click return.
            if (pDialog->isVisible()) {
                ADD_FAILURE() << "the folder dialog refused " << strFolder.toStdString();
                pDialog->reject();
            }
        });
    }
    // The points a plot's description gives for a series: "SNR, 12 points: ...".
    static int PointsSaid(const QWidget& plot, const QString& strSeries) {
        // The series name is escaped and must begin the description or follow "; ". From "SNR, 12
        // points: ..." this gives 12. With no match it fails and gives 0.
        const QRegularExpressionMatch match =
            QRegularExpression("(^|; )" + QRegularExpression::escape(strSeries) + ", (\\d+) points")
                .match(plot.accessibleDescription());
        EXPECT_TRUE(match.hasMatch()) << plot.accessibleDescription().toStdString();
        return match.captured(2).toInt();
    }
    // The vertices of an SVG's nth polyline.
    static int PolylineVertices(const QString& strSvg, int n) {
        // Counts the commas in the points attribute, one per x,y pair: points="1,2 3,4" counts 2.
        // Gives -1 if there are fewer than n + 1 polylines.
        const QRegularExpression polyline("<polyline [^>]*points=\"([^\"]*)\"");
        QRegularExpressionMatchIterator it = polyline.globalMatch(strSvg);
        for (int i = 0; it.hasNext(); ++i) {
            const QRegularExpressionMatch match = it.next();
            if (i == n)
                return match.captured(1).count(',');
        }
        ADD_FAILURE() << "no polyline " << n;
        return -1;
    }
    static QString ReadText(const QString& strPath) {
        QFile file(strPath);
        // An unreadable file gives an empty string, so the contains and startsWith checks on it
        // fail.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Declared before m_frame, which is built from m_fake.Api(), so the fake exists first.
    CFakeTorv m_fake;
    CMainFrame m_frame{m_fake.Api()};
    CCharacteriseRun::Clock::time_point m_now{};
    // A fixed seed, so the noise and the fitted figures are the same on every run.
    std::mt19937 m_random{7};
    bool m_bStreamStarted = false;
    bool m_bUncovered = true; // the operator's hand, with the light asked for
};

} // namespace

TEST_F(CharacteriseTest, ARegisterLitRunShowsItsProgressFiguresAndPlots) {
    // The sensor sees light only while the run holds the register at 0x64.
    m_bUncovered = false; // the register's light alone
    // Choosing the register light fills in address 40, off 00 and on 64.
    Dialog().m_cboLight.setCurrentIndex(1);
    EXPECT_EQ(Dialog().m_edtAddress.text(), "40");
    EXPECT_EQ(Dialog().m_edtOff.text(), "00");
    EXPECT_EQ(Dialog().m_edtOn.text(), "64");
    OpenAndCapture();
    Dialog().show();
    Dialog().m_btnStart.click();
    ASSERT_TRUE(Dialog().Run()->Active()) << Status();
    EXPECT_FALSE(Dialog().m_btnStart.isEnabled());
    EXPECT_TRUE(Dialog().m_btnCancel.isEnabled());
    EXPECT_FALSE(Dialog().m_spnSteps.isEnabled()) << "the settings stay while it runs";

    int nLastStep = -1;
    // Ten steps per series are expected. The bound of 100 stops a run that never ends from hanging
    // the test.
    for (int n = 0; n < 100 && Dialog().Run()->Active(); ++n) {
        const int nStep = Dialog().m_progress.value();
        EXPECT_GT(nStep, nLastStep) << "each step moves the bar";
        nLastStep = nStep;
        // The bar's value counts finished steps from zero, so the label names value + 1.
        EXPECT_TRUE(Dialog().m_lblProgress.text().startsWith(
            QStringLiteral("Step %1 of %2: ").arg(nStep + 1).arg(Dialog().m_progress.maximum())))
            << Dialog().m_lblProgress.text().toStdString();
        EXPECT_TRUE(Dialog().m_lblProgress.text().endsWith(" s left"));
        Step();
        // After four Steps the live transfer plot already shows the 4 bright points measured so
        // far.
        if (n == 3) {
            EXPECT_TRUE(
                Dialog().m_wndTransfer.accessibleDescription().startsWith("bright, 4 points"))
                << "the live plot grows: "
                << Dialog().m_wndTransfer.accessibleDescription().toStdString();
        }
    }
    ASSERT_EQ(Dialog().Run()->State(), RunState::Finished) << Status();
    EXPECT_EQ(Status(), "Finished.");
    EXPECT_EQ(Dialog().m_progress.value(), Dialog().m_progress.maximum());
    EXPECT_EQ(m_frame.m_lineSink, nullptr) << "fed only while running";
    // The run's end puts back the time and light read in SetUp.
    EXPECT_EQ(LastExposureSet(), kOldExposureUs);
    EXPECT_EQ(m_fake.m_registers[kLightRegister], kOldLight);

    const std::string strK = Figure("System gain K");
    // A leading digit shows a number, not "not measured". K must fall within 5% of the model's 0.5
    // DN per electron.
    ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(strK.front()))) << strK;
    EXPECT_NEAR(std::stod(strK), kGain, 0.05 * kGain) << strK;
    EXPECT_NE(Figure("Dark noise").find(" e- ("), std::string::npos);
    EXPECT_NE(Figure("Saturation").find(" DN above dark, "), std::string::npos);
    EXPECT_NE(Figure("PRNU").find(" %"), std::string::npos);
    EXPECT_NE(Figure("Linearity error").find(" % to "), std::string::npos);
    EXPECT_EQ(Dialog().m_cboResultGain.currentText(), "Low");
    EXPECT_TRUE(Dialog().m_wndTransfer.accessibleDescription().contains("; K = "));
    EXPECT_TRUE(
        Dialog().m_wndLinearity.accessibleDescription().contains("; fitted line, 2 points"));
    EXPECT_FALSE(Dialog().m_wndDeviation.accessibleDescription().contains("no points"));
    EXPECT_TRUE(Dialog().m_wndSnr.accessibleDescription().startsWith("SNR, "));
    EXPECT_FALSE(Dialog().m_wndTransfer.Render(400, 300).isNull());

    // Every control that can take focus must have an accessible name.
    for (QWidget* pControl : Dialog().findChildren<QWidget*>())
        if (pControl->focusPolicy() != Qt::NoFocus) {
            EXPECT_FALSE(pControl->accessibleName().isEmpty())
                << pControl->metaObject()->className();
        }

    // Save Report…: a folder chosen, the report readable in it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString strReport = folder.filePath("report");
    ASSERT_TRUE(QDir().mkpath(strReport));
    ASSERT_TRUE(Dialog().m_btnSaveReport.isEnabled());
    ChooseFolder(strReport);
    Dialog().m_btnSaveReport.click();
    EXPECT_EQ(Status(), "Report written to " + strReport.toStdString() + ".");
    const QString strHtml = ReadText(strReport + "/report.html");
    EXPECT_TRUE(strHtml.contains("<html")) << strHtml.left(200).toStdString();
    EXPECT_TRUE(ReadText(strReport + "/results.json").contains("\"system_gain_dn_per_e\""));
    EXPECT_TRUE(ReadText(strReport + "/points.csv").startsWith("gain,exposure_us,mean_dn,"));
    // The report says what the dialog shows: every figure as it reads there,
    // and the plots of as many points (the SNR's up to saturation).
    for (const QLabel* pValue : Dialog().m_figureValues)
        EXPECT_TRUE(strHtml.contains("<th>" + pValue->accessibleName() + "</th><td>" +
                                     pValue->text() + "</td>"))
            << pValue->accessibleName().toStdString() << ": " << pValue->text().toStdString();
    const QString strSnrSvg = ReadText(strReport + "/snr.svg");
    const QString strLinearitySvg = ReadText(strReport + "/linearity.svg");
    // The SNR series stops at saturation, so it has more than 3 points but fewer than the run
    // measured.
    const int nSnr = PointsSaid(Dialog().m_wndSnr, "SNR");
    EXPECT_GT(nSnr, 3);
    EXPECT_LT(nSnr, static_cast<int>(Dialog().Run()->Results()[0].points.size()))
        << "nothing past saturation";
    EXPECT_EQ(PolylineVertices(strSnrSvg, 0), nSnr);
    EXPECT_EQ(PolylineVertices(strLinearitySvg, 0), PointsSaid(Dialog().m_wndLinearity, "signal"));
    EXPECT_EQ(PolylineVertices(strLinearitySvg, 1),
              PointsSaid(Dialog().m_wndLinearity, "fitted line"));
    EXPECT_EQ(PolylineVertices(strLinearitySvg, 2),
              PointsSaid(Dialog().m_wndDeviation, "deviation"));
    // On the same axes: each plot's titles and ends as said are the report's.
    const std::pair<const QWidget*, QString> axes[] = {
        {&Dialog().m_wndTransfer, ReadText(strReport + "/photon-transfer.svg")},
        {&Dialog().m_wndLinearity, strLinearitySvg},
        {&Dialog().m_wndDeviation, strLinearitySvg},
        {&Dialog().m_wndSnr, strSnrSvg}};
    // Matches "x: title from low to high" and the same for y. Each of the three parts must appear
    // as a text element in the plot's SVG, and each plot must state exactly two axes.
    const QRegularExpression axis("(?:^|; )[xy]: (.+?) from (.+?) to (.+?)(?=; |$)");
    for (const auto& [pPlot, strSvg] : axes) {
        const QString strSaid = pPlot->accessibleDescription();
        int nAxes = 0;
        for (QRegularExpressionMatchIterator it = axis.globalMatch(strSaid); it.hasNext(); ++nAxes) {
            const QRegularExpressionMatch match = it.next();
            for (int i = 1; i <= 3; ++i)
                EXPECT_TRUE(strSvg.contains('>' + match.captured(i) + "</text>"))
                    << match.captured(i).toStdString() << " in " << strSaid.toStdString();
        }
        EXPECT_EQ(nAxes, 2) << strSaid.toStdString();
    }

    // A report that cannot be written (a folder in the way of its page):
    // said in a message box.
    const QString strBlocked = folder.filePath("blocked");
    // A folder named report.html takes the report page's path, so writing the page fails.
    ASSERT_TRUE(QDir().mkpath(strBlocked + "/report.html/inside"));
    QString strSaid;
    ChooseFolder(strBlocked, &strSaid);
    Dialog().m_btnSaveReport.click();
    EXPECT_FALSE(strSaid.isEmpty()) << "the reason in a message box";
}

// 10 to 40 us fill half of the converter: the variance still rises at the
// last step. The run finishes without figures and says why, the report too.
TEST_F(CharacteriseTest, ARunShortOfSaturationIsMarkedAndGivesNoFigures) {
    m_bUncovered = false;
    Dialog().m_cboLight.setCurrentIndex(1);
    Dialog().m_spnMaxUs.setValue(40);
    OpenAndCapture();
    Dialog().show();
    Dialog().m_btnStart.click();
    for (int n = 0; n < 100 && Dialog().Run()->Active(); ++n)
        Step();
    ASSERT_EQ(Dialog().Run()->State(), RunState::Finished) << Status();
    EXPECT_EQ(Status(), "Finished; no figures for gain low: saturation not reached: raise the "
                        "longest integration time.");
    EXPECT_EQ(Figure("Saturation"), "not reached: raise the longest integration time");
    // Without saturation, none of the other figures is measured either.
    for (const char* szName : {"System gain K", "Dark noise", "DSNU", "PRNU", "Linearity error"})
        EXPECT_EQ(Figure(szName), "not measured") << szName;
    EXPECT_FALSE(Dialog().m_wndTransfer.accessibleDescription().contains("K = "));
    EXPECT_TRUE(Dialog().m_wndDeviation.accessibleDescription().contains("no points"));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ChooseFolder(folder.path());
    Dialog().m_btnSaveReport.click();
    EXPECT_TRUE(ReadText(folder.filePath("results.json")).contains("\"saturation_reached\": false"));
    EXPECT_TRUE(ReadText(folder.filePath("report.html"))
                    .contains("<th>Saturation</th><td>not reached: raise the longest integration "
                              "time</td>"));
}

// The operator covers the sensor when asked; Cancel at the prompt leaves
// the integration time as it was.
// Lines made before the run's first change, still waiting when the dialog's
// fetch fails, are not measured: the step waits for a fetch that took all.
TEST_F(CharacteriseTest, LinesLeftWaitingByAFailedFetchAreNotMeasured) {
    // Only the register gives light. At 10 us that is near 595 DN, so a first mean of 4000 would
    // show the stale lines were used.
    m_bUncovered = false;
    Dialog().m_cboLight.setCurrentIndex(1);
    OpenAndCapture();
    Dialog().m_btnStart.click(); // light on, 10 us
    ASSERT_TRUE(Dialog().Run()->Active()) << Status();
    // 150 lines at 4000 DN, queued after the run's first change. m_bStreamStarted is then set, so
    // Deliver does not open the stream a second time.
    std::vector<uint16_t> before = {0xAAAA, 0x5555};
    for (int n = 0; n < 150; ++n) {
        before.insert(before.end(), kWidth, 4000);
        before.insert(before.end(), {0xAAAA, 0x5555});
    }
    m_fake.AppendStream(before);
    m_bStreamStarted = true;
    // The dialog's fetch of all ready data fails, so those lines are left waiting until a later
    // fetch takes them all.
    m_fake.Script("TORVGetTotalCaptureBytes", {FakeReply::Fail()});
    m_now += std::chrono::seconds(1);
    Dialog().Tick();
    Step();
    const std::vector<PhotonTransferPoint> points = Dialog().Run()->PointsSoFar();
    ASSERT_FALSE(points.empty()) << Status();
    EXPECT_LT(points.front().dMean, 1000) << "lines at 4000 DN from before the run measured";
}

// With the operator's hand off the sensor, the bright series runs until the run asks for a cover.
TEST_F(CharacteriseTest, ThePromptAsksTheOperatorAndCancelRestoresTheDevice) {
    OpenAndCapture();
    Dialog().show();
    Dialog().m_btnStart.click();
    ASSERT_TRUE(Dialog().Run()->Active()) << Status();
    EXPECT_TRUE(Dialog().m_btnDone.isHidden());
    for (int n = 0; n < 40 && Dialog().Run()->State() == RunState::Running; ++n)
        Step();
    ASSERT_EQ(Dialog().Run()->State(), RunState::Prompt);
    EXPECT_EQ(Dialog().m_lblPrompt.text(), "Cover the sensor, then press Done.");
    EXPECT_TRUE(Dialog().m_btnDone.isVisible());

    // Covered before Done: with the register at its old value, the dark series then sees no light.
    m_bUncovered = false;
    Dialog().m_btnDone.click();
    EXPECT_EQ(Dialog().Run()->State(), RunState::Running);
    EXPECT_TRUE(Dialog().m_btnDone.isHidden());
    const int nStep = Dialog().m_progress.value();
    Step();
    EXPECT_EQ(Dialog().m_progress.value(), nStep + 1) << "the dark series goes on";
    // The dark series sets its own integration time, so the restore checked after Cancel is a real
    // change back.
    EXPECT_NE(LastExposureSet(), kOldExposureUs);

    Dialog().m_btnCancel.click();
    EXPECT_EQ(Dialog().Run()->State(), RunState::Cancelled);
    EXPECT_EQ(LastExposureSet(), kOldExposureUs);
    EXPECT_TRUE(Status().starts_with("Cancelled")) << Status();
    EXPECT_EQ(m_frame.m_lineSink, nullptr);
    EXPECT_TRUE(Dialog().m_btnStart.isEnabled());
    EXPECT_FALSE(Dialog().m_btnCancel.isEnabled());
}

TEST_F(CharacteriseTest, ARecordingIsNotPlayedWhileARunMeasuresTheDevice) {
    QTemporaryDir folder;
    const std::string strPath = folder.filePath(QStringLiteral("run.dat")).toStdString();
    {
        // Three lines of 1000 DN, each led by the pair, written as raw 16-bit samples: two bytes
        // each.
        std::vector<uint16_t> samples;
        for (int nLine = 0; nLine < 3; ++nLine) {
            samples.insert(samples.end(), {0xAAAA, 0x5555});
            samples.insert(samples.end(), kWidth, 1000);
        }
        QFile file(QString::fromStdString(strPath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(samples.data()),
                   static_cast<qint64>(2 * samples.size()));
    }
    OpenAndCapture();
    Dialog().show();
    Dialog().m_btnStart.click();
    ASSERT_TRUE(Dialog().Run()->Active()) << Status();

    // Refused while the run is active. The same file opens once the run is cancelled.
    EXPECT_FALSE(m_frame.OpenRecording({strPath}));
    EXPECT_EQ(m_frame.RecordingPlayer(), nullptr);
    EXPECT_EQ(m_frame.statusBar()->currentMessage().toStdString(),
              "Cannot play a recording while Characterise… measures the device: cancel the run "
              "first.");
    Step();
    EXPECT_TRUE(Dialog().Run()->Active()) << "the run goes on: " << Status();

    Dialog().m_btnCancel.click();
    EXPECT_TRUE(OpenRecordingAndWait(m_frame, {strPath}));
}

TEST_F(CharacteriseTest, WhyARunDoesNotStartOrEndsEarlyIsSaid) {
    struct Case {
        const char* szWhat;
        std::function<void(CharacteriseTest&)> arrange;
        const char* szSettingsError; // or empty
        const char* szStatus;        // or empty
    };
    const std::vector<Case> cases = {
        {"device closed", [](CharacteriseTest&) {}, "",
         "Open the device and start the capture first."},
        {"bad register value",
         [](CharacteriseTest& t) {
             t.OpenAndCapture();
             t.Dialog().m_cboLight.setCurrentIndex(1);
             t.Dialog().m_edtOn.selectAll();
             // "G" is not a hexadecimal digit, so the on value is refused before the run starts.
             QTest::keyClicks(&t.Dialog().m_edtOn, "6G");
         },
         "The light register's address and values must be hexadecimal, 00 to FF.", ""},
        {"times the wrong way round",
         [](CharacteriseTest& t) {
             t.OpenAndCapture();
             // A longest time of 5 us lies below the shortest, 10 us.
             t.Dialog().m_spnMaxUs.setValue(5);
         },
         "The integration times must rise from at least 1 us: 10 to 5 us", ""},
        {"refused integration time",
         [](CharacteriseTest& t) {
             t.OpenAndCapture();
             // The run starts, but the device library refuses the first time it sets, which ends
             // the run.
             t.m_fake.SetDefault("TORVSetExposureTime", FakeReply::Fail());
         },
         "", "The run failed: the device library refused TORVSetExposureTime."},
    };
    // Each case starts the same way: a reset fake, a dialog opened again, a closed device, the
    // default light with on "64" and no status.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_fake.Reset();
        SetUp();
        m_frame.OnUsbClose();
        Dialog().m_cboLight.setCurrentIndex(0);
        Dialog().m_edtOn.setText("64");
        Dialog().m_lblStatus.clear();
        c.arrange(*this);
        Dialog().m_btnStart.click();
        EXPECT_EQ(Dialog().m_lblSettingsError.text().toStdString(), c.szSettingsError);
        // Some cases give no status text; for those, the status is not checked.
        if (*c.szStatus != '\0') {
            EXPECT_EQ(Status(), c.szStatus);
        }
        EXPECT_TRUE(Dialog().Run() == nullptr || !Dialog().Run()->Active());
        EXPECT_TRUE(Dialog().m_btnStart.isEnabled());
        EXPECT_EQ(m_frame.m_lineSink, nullptr);
    }
}

// The dialog's own fetches between the view's take the lines in the mode the
// operator chose: image by image asks for one line's bytes, never for all the
// ready data.
TEST_F(CharacteriseTest, TheDialogFetchesInTheFetchModeChosen) {
    OpenAndCapture();
    // For each fetch mode, the recorded calls are cleared and the dialog's fetch is run alone.
    // Then the calls show which byte count it asked for.
    for (const auto& [nMode, szAsked, szNotAsked] :
         {std::tuple{ID_IMAGE_BY_IMAGE, "TORVGetCaptureBytes", "TORVGetTotalCaptureBytes"},
          std::tuple{ID_ALL_READY_DATA, "TORVGetTotalCaptureBytes", "TORVGetCaptureBytes"}}) {
        m_frame.CommandButton(nMode)->trigger();
        m_fake.ClearCalls();
        Dialog().m_onFetch();
        const std::vector<std::string> calls = m_fake.Calls();
        const auto asked = [&calls](const std::string& strName) {
            return std::any_of(calls.begin(), calls.end(), [&strName](const std::string& call) {
                return call.rfind(strName + "(", 0) == 0;
            });
        };
        EXPECT_TRUE(asked(szAsked)) << szAsked;
        EXPECT_FALSE(asked(szNotAsked)) << szNotAsked;
    }
}

// Opened on an open device, the series is the one for its present integration
// time (the power-up line period and a longer one); a closed device leaves the
// fixed series, and a field the operator changed stays as changed.
TEST(CharacteriseDefaults, TheSeriesFollowsThePresentIntegrationTime) {
    struct Case {
        int nPresentUs;
        int nMinUs, nMaxUs, nSteps;
    };
    // The longest time is 4 × the present time: 825 gives 3300 and 2000 gives 8000. The shortest
    // is the present time / 100, rounded down: 8 and 20.
    for (const Case& c : {Case{825, 8, 3300, 30}, Case{2000, 20, 8000, 12}}) {
        SCOPED_TRACE(c.nPresentUs);
        CFakeTorv fake;
        fake.SetDefault("TORVGetExposureTime", FakeReply::Value(c.nPresentUs));
        CMainFrame frame(fake.Api());
        frame.CommandButton(ID_CHARACTERISE)->trigger();
        CCharacteriseDialog& dialog = *frame.CharacteriseDialog();
        EXPECT_EQ(dialog.m_spnMinUs.value(), 10) << "nothing open: the fixed series";
        EXPECT_EQ(dialog.m_spnMaxUs.value(), 3000);
        EXPECT_EQ(dialog.m_spnSteps.value(), 50);

        // After closing, the dialog is read again through the reference taken above.
        dialog.close();
        for (const int nId : {ID_DRIVER_INIT, ID_USB_OPEN})
            frame.CommandButton(nId)->trigger();
        frame.CommandButton(ID_CHARACTERISE)->trigger();
        EXPECT_EQ(dialog.m_spnMinUs.value(), c.nMinUs);
        EXPECT_EQ(dialog.m_spnMaxUs.value(), c.nMaxUs);
        EXPECT_EQ(dialog.m_spnSteps.value(), c.nSteps);
        const std::optional<CharacteriseSettings> settings = dialog.Settings();
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(CheckSettings(*settings), "");

        dialog.m_spnSteps.setValue(100);
        fake.SetDefault("TORVGetExposureTime", FakeReply::Value(2 * c.nPresentUs));
        frame.CommandButton(ID_CHARACTERISE)->trigger();
        EXPECT_EQ(dialog.m_spnSteps.value(), 100) << "the operator's own";
        // Changing the steps leaves the times free to follow the device. The present time is now
        // doubled, so the longest time is 4 × 2 × present.
        EXPECT_EQ(dialog.m_spnMaxUs.value(), 8 * c.nPresentUs);
    }
}
