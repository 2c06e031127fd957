/*
 * Runs a photon-transfer characterisation from its own window. Fields become a
 * CharacteriseSettings; Start makes a CCharacteriseRun and hands it to the m_onFeed consumer. A
 * timer then calls Tick, which fetches lines through m_onFetch before advancing the run and
 * redraws the live transfer plot and the progress. When the run ends, EndRun stops the timer,
 * hands the consumer nullptr and lists one result per gain mode. Choosing a result fills the
 * figures and four charts, and a finished run can save a report to a folder. m_bFeeding is true
 * exactly while the consumer holds the run.
 */
#include "CharacteriseDialog.h"
#include "CharacteriseFigures.h"
#include "ChartPainter.h"
#include "CharacteriseReport.h"
#include "PanelRules.h"
#include "ReportInput.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QMessageBox>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kMostUs = 1 << 30;
constexpr int kMostLines = 100000;
// Labels fit about this many figure rows in a column.
constexpr int kFigureColumns = 2;
// The settings column grows no wider than this; the plots and figures take the rest of the width.
constexpr int kSettingsWidth = 400;

QString Q(const std::string& str) {
    return QString::fromStdString(str);
}

void Name(QWidget& widget, const char* szName) {
    widget.setAccessibleName(QString::fromUtf8(szName));
}

// Shown and told to a screen reader alike.
void Say(QLabel& label, const QString& strText) {
    label.setText(strText);
    label.setAccessibleDescription(strText);
}

// The value is cast to a byte first, so only its low eight bits are shown: 0x1A5 shows as A5.
QString HexText(int n) {
    return QString::fromStdString(FormatRegisterByte(static_cast<uint8_t>(n)));
}

// Read as the register fields of the properties pane read theirs.
std::optional<int> HexByte(const QLineEdit& edit) {
    // Empty text, or anything ParseRegisterByte rejects, gives no value; Settings turns that into
    // its hexadecimal error.
    const std::optional<uint8_t> n = ParseRegisterByte(edit.text().toStdWString());
    if (!n)
        return std::nullopt;
    return *n;
}

QString TimeLeft(double dSeconds) {
    // Rounds up, so 125.2 s becomes 126 and reads "2 min 06 s left", while 59.1 s becomes 60 and
    // reads "1 min 00 s left".
    const int n = static_cast<int>(std::ceil(dSeconds));
    return n >= 60
               ? QStringLiteral("%1 min %2 s left").arg(n / 60).arg(n % 60, 2, 10, QLatin1Char('0'))
               : QStringLiteral("%1 s left").arg(n);
}

// "Finished.", or which gain modes gave no figures and why.
QString FinishedText(const std::vector<GainModeResult>& results) {
    // Gain 0 is named low and any other gain high, so one invalid high-gain result reads
    // "Finished; no figures for gain high: " followed by its reason and a full stop.
    QString strText = QStringLiteral("Finished");
    for (const GainModeResult& result : results)
        if (!result.results.bValid)
            strText += QStringLiteral("; no figures for gain %1: %2")
                           .arg(result.nGain != 0 ? QStringLiteral("high") : QStringLiteral("low"),
                                Q(result.results.strReason));
    return strText + '.';
}

} // namespace

// Each plot gets a renderer bound to one member of PhotonTransferCharts, so all four draw from
// ShownCharts and follow the result chosen in the results combo.
CCharacteriseDialog::CCharacteriseDialog(const TorvApi& torv, QWidget* pParent)
    : QWidget(pParent, Qt::Window), m_btnStart(QStringLiteral("Start")),
      m_btnCancel(QStringLiteral("Cancel")), m_btnDone(QStringLiteral("Done")),
      m_wndTransfer(QStringLiteral("Photon transfer"),
                    ChartRenderer(&PhotonTransferCharts::transfer)),
      m_wndLinearity(QStringLiteral("Linearity"), ChartRenderer(&PhotonTransferCharts::linearity)),
      m_wndDeviation(QStringLiteral("Deviation from the line"),
                     ChartRenderer(&PhotonTransferCharts::deviation)),
      m_wndSnr(QStringLiteral("Signal-to-noise ratio"), ChartRenderer(&PhotonTransferCharts::snr)),
      m_btnSaveReport(QStringLiteral("Save Report…")), m_btnClose(QStringLiteral("Close")),
      m_torv(torv) {
    setWindowTitle(QStringLiteral("Characterise"));
    Name(*this, "Characterise");
    // The fields start from a default-constructed CharacteriseSettings, so changing its defaults
    // changes what the window first offers.
    const CharacteriseSettings defaults;
    const auto spin = [](QSpinBox& box, int nLow, int nHigh, int nValue, const char* szSuffix) {
        box.setRange(nLow, nHigh);
        box.setValue(nValue);
        box.setSuffix(QString::fromUtf8(szSuffix));
    };
    spin(m_spnMinUs, 1, kMostUs, defaults.nMinUs, " us");
    // The boxes only set floors of 1 and 2 us; they do not make the longest time exceed the
    // shortest.
    spin(m_spnMaxUs, 2, kMostUs, defaults.nMaxUs, " us");
    spin(m_spnSteps, 10, 200, defaults.nSteps, "");
    spin(m_spnLines, 100, kMostLines, defaults.nLines, "");
    m_cboSpacing.addItems({QStringLiteral("Linear"), QStringLiteral("Logarithmic")});
    m_cboSpacing.setCurrentIndex(defaults.bLogarithmic ? 1 : 0);
    m_cboLight.addItems({QStringLiteral("Ask me"), QStringLiteral("Register")});
    // Index 0 is Prompt and index 1 is Register. Settings, EnableSettings and the light combo's
    // handler all test for index 1.
    m_cboLight.setCurrentIndex(defaults.light == LightControl::Register ? 1 : 0);
    m_edtAddress.setText(HexText(defaults.nLightAddress));
    m_edtOff.setText(HexText(defaults.nLightOff));
    m_edtOn.setText(HexText(defaults.nLightOn));
    m_cboGain.addItems({QStringLiteral("Low"), QStringLiteral("High"), QStringLiteral("Both")});
    // The combo index and GainChoice are converted directly in both directions, so the items'
    // order must match the enum's values.
    m_cboGain.setCurrentIndex(static_cast<int>(defaults.gain));
    Name(m_spnMinUs, "Shortest integration time");
    Name(m_spnMaxUs, "Longest integration time");
    Name(m_spnSteps, "Steps");
    Name(m_cboSpacing, "Spacing");
    Name(m_spnLines, "Lines per capture");
    Name(m_cboLight, "Light");
    Name(m_edtAddress, "Light register address");
    Name(m_edtOff, "Light off value");
    Name(m_edtOn, "Light on value");
    Name(m_cboGain, "Gain");
    Name(m_lblSettingsError, "Settings error");
    Name(m_btnStart, "Start");
    Name(m_btnCancel, "Cancel");
    Name(m_progress, "Progress");
    Name(m_lblProgress, "Step");
    Name(m_lblPrompt, "Operator prompt");
    Name(m_btnDone, "Done");
    Name(m_lblStatus, "Run");
    Name(m_cboResultGain, "Results for gain");
    Name(m_btnSaveReport, "Save Report…");
    Name(m_btnClose, "Close");
    // A spin box's own edit takes the focus: it carries the box's name.
    for (QSpinBox* pBox : {&m_spnMinUs, &m_spnMaxUs, &m_spnSteps, &m_spnLines})
        if (auto* pEdit = pBox->findChild<QLineEdit*>())
            pEdit->setAccessibleName(pBox->accessibleName());
    for (QLineEdit* pEdit : {&m_edtAddress, &m_edtOff, &m_edtOn}) {
        // Two characters are enough for one hexadecimal byte, and longer text cannot be typed.
        pEdit->setMaxLength(2);
        pEdit->setToolTip(QStringLiteral("Hexadecimal, 00 to FF"));
    }
    // This is set after the loop, so the address gets its own tip in place of the shared one.
    m_edtAddress.setToolTip(QStringLiteral("The register that switches the light, hexadecimal"));
    m_lblSettingsError.setStyleSheet(QStringLiteral("color: #C00000"));
    m_lblSettingsError.setWordWrap(true);
    m_lblStatus.setWordWrap(true);
    m_lblPrompt.setStyleSheet(QStringLiteral("font-weight: bold"));

    auto* pSettings = new QFormLayout;
    pSettings->addRow(QStringLiteral("Shortest &integration time:"), &m_spnMinUs);
    pSettings->addRow(QStringLiteral("&Longest integration time:"), &m_spnMaxUs);
    pSettings->addRow(QStringLiteral("S&teps:"), &m_spnSteps);
    pSettings->addRow(QStringLiteral("S&pacing:"), &m_cboSpacing);
    pSettings->addRow(QStringLiteral("Lines per &capture:"), &m_spnLines);
    pSettings->addRow(QStringLiteral("Lig&ht:"), &m_cboLight);
    auto* pRegister = new QHBoxLayout;
    pRegister->addWidget(&m_edtAddress);
    pRegister->addWidget(new QLabel(QStringLiteral("off")));
    pRegister->addWidget(&m_edtOff);
    pRegister->addWidget(new QLabel(QStringLiteral("on")));
    pRegister->addWidget(&m_edtOn);
    pSettings->addRow(QStringLiteral("Register (hex):"), pRegister);
    pSettings->addRow(QStringLiteral("&Gain:"), &m_cboGain);
    pSettings->addRow(&m_lblSettingsError);
    auto* pRunButtons = new QHBoxLayout;
    pRunButtons->addWidget(&m_btnStart);
    pRunButtons->addWidget(&m_btnCancel);
    pSettings->addRow(pRunButtons);
    pSettings->addRow(&m_progress);
    pSettings->addRow(&m_lblProgress);
    auto* pPrompt = new QHBoxLayout;
    pPrompt->addWidget(&m_lblPrompt, 1);
    pPrompt->addWidget(&m_btnDone);
    pSettings->addRow(pPrompt);
    pSettings->addRow(&m_lblStatus);
    pSettings->addRow(QStringLiteral("Results &for gain:"), &m_cboResultGain);

    auto* pFigures = new QGridLayout;
    // This is called with no results only to learn the rows' names and count. ShowResults later
    // fills the value labels made here in the same order.
    const std::vector<FigureText> rows = CharacteriseFigureRows({}, 0);
    // Rounds up: 9 rows give (9 + 1) / 2 = 5 rows per column.
    const int nPerColumn = (static_cast<int>(rows.size()) + kFigureColumns - 1) / kFigureColumns;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const QString strName = Q(rows[static_cast<std::size_t>(i)].strName);
        auto* pValue = new QLabel;
        pValue->setAccessibleName(strName);
        pValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Row i goes to grid row i mod nPerColumn and to the column pair starting at 2 × (i /
        // nPerColumn). With 5 per column, i = 6 lands in row 1, columns 2 and 3.
        pFigures->addWidget(new QLabel(strName + ':'), i % nPerColumn, 2 * (i / nPerColumn));
        pFigures->addWidget(pValue, i % nPerColumn, 2 * (i / nPerColumn) + 1);
        m_figureValues.push_back(pValue);
    }
    // Only the two value columns stretch, so the names keep their natural width.
    pFigures->setColumnStretch(1, 1);
    pFigures->setColumnStretch(3, 1);

    auto* pPlots = new QGridLayout;
    pPlots->addWidget(&m_wndTransfer, 0, 0);
    pPlots->addWidget(&m_wndLinearity, 0, 1);
    pPlots->addWidget(&m_wndSnr, 1, 0);
    pPlots->addWidget(&m_wndDeviation, 1, 1);
    auto* pRight = new QVBoxLayout;
    pRight->addLayout(pPlots, 1);
    pRight->addLayout(pFigures);

    // The settings layout is wrapped in a widget so that the column can be given a maximum width.
    auto* pSettingsColumn = new QWidget;
    pSettingsColumn->setLayout(pSettings);
    pSettingsColumn->setMaximumWidth(kSettingsWidth);
    auto* pColumns = new QHBoxLayout;
    pColumns->addWidget(pSettingsColumn);
    pColumns->addLayout(pRight, 1);
    auto* pRows = new QVBoxLayout(this);
    pRows->addLayout(pColumns, 1);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    pButtons->addWidget(&m_btnSaveReport);
    pButtons->addWidget(&m_btnClose);
    pRows->addLayout(pButtons);

    // The register edits are usable only with the Register choice, and never while a run is
    // active.
    connect(&m_cboLight, &QComboBox::currentIndexChanged, this, [this](int nIndex) {
        for (QLineEdit* pEdit : {&m_edtAddress, &m_edtOff, &m_edtOn})
            pEdit->setEnabled(nIndex == 1 && !(m_pRun && m_pRun->Active()));
    });
    connect(&m_btnStart, &QPushButton::clicked, this, [this] { OnStart(); });
    connect(&m_btnCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(&m_btnDone, &QPushButton::clicked, this, [this] { OnDone(); });
    connect(&m_cboResultGain, &QComboBox::currentIndexChanged, this, [this] { ShowResults(); });
    connect(&m_btnSaveReport, &QPushButton::clicked, this, [this] { OnSaveReport(); });
    // close hides the window, and that non-spontaneous hide cancels a running run through
    // hideEvent.
    connect(&m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });

    // The window starts with the same refreshes EndRun ends with: only Start enabled, no prompt,
    // dashes for figures and the Save button off.
    EnableSettings(true);
    ShowProgress();
    ShowResults();
    ShowStatus(QStringLiteral("Set the run up and press Start."));
    resize(1240, 760);
}

// A run still going when the dialog goes leaves the device as it was.
CCharacteriseDialog::~CCharacteriseDialog() {
    // Only while feeding does a run exist that the consumer holds. The consumer is told nullptr
    // before the run is destroyed along with this object. EndRun is not used, so no widget is
    // updated here.
    if (m_bFeeding) {
        m_pRun->Cancel();
        m_timer.stop();
        if (m_onFeed)
            m_onFeed(nullptr);
    }
}

void CCharacteriseDialog::hideEvent(QHideEvent* pEvent) {
    QWidget::hideEvent(pEvent);
    // A hide the window system reports as spontaneous, such as minimising, leaves the run going. A
    // hide the program causes, as close does, cancels it.
    if (!pEvent->spontaneous())
        OnCancel();
}

// A field the operator changed keeps the operator's value.
void CCharacteriseDialog::SuggestSettings() {
    // Nothing is suggested during an active run or when there is no way to read the present
    // integration time.
    if ((m_pRun && m_pRun->Active()) || !m_presentIntegrationUs)
        return;
    const std::optional<int> nPresentUs = m_presentIntegrationUs();
    if (!nPresentUs)
        return;
    const CharacteriseSettings suggested = SettingsForIntegrationTime(*nPresentUs);
    // Each box still showing the previous suggestion takes the new one. If the last suggestion set
    // 10 and the box still shows 10, a new 20 replaces it, but a typed 15 stays.
    const std::pair<QSpinBox*, std::pair<int, int>> fields[] = {
        {&m_spnMinUs, {m_suggested.nMinUs, suggested.nMinUs}},
        {&m_spnMaxUs, {m_suggested.nMaxUs, suggested.nMaxUs}},
        {&m_spnSteps, {m_suggested.nSteps, suggested.nSteps}},
    };
    for (const auto& [pBox, values] : fields)
        if (pBox->value() == values.first)
            pBox->setValue(values.second);
    // The suggestion is kept so the next call can tell which boxes the operator has changed since.
    m_suggested = suggested;
}

// Either returns the fields as settings, or shows in the error label why they cannot be used and
// returns nothing.
std::optional<CharacteriseSettings> CCharacteriseDialog::Settings() {
    CharacteriseSettings s;
    s.nMinUs = m_spnMinUs.value();
    s.nMaxUs = m_spnMaxUs.value();
    s.nSteps = m_spnSteps.value();
    s.bLogarithmic = m_cboSpacing.currentIndex() == 1;
    s.nLines = m_spnLines.value();
    s.light = m_cboLight.currentIndex() == 1 ? LightControl::Register : LightControl::Prompt;
    s.gain = static_cast<GainChoice>(m_cboGain.currentIndex());
    // This comes from the dialog's member, not from any field on screen.
    s.fetchPeriod = m_fetchPeriod;
    QString strError;
    // The register fields are read only for register-controlled light. With Prompt, s keeps its
    // default address and values.
    if (s.light == LightControl::Register) {
        const auto nAddress = HexByte(m_edtAddress);
        const auto nOff = HexByte(m_edtOff);
        const auto nOn = HexByte(m_edtOn);
        if (!nAddress || !nOff || !nOn)
            strError = QStringLiteral(
                "The light register's address and values must be hexadecimal, 00 to FF.");
        else {
            s.nLightAddress = *nAddress;
            s.nLightOff = *nOff;
            s.nLightOn = *nOn;
        }
    }
    // CheckSettings runs only once the hexadecimal fields have parsed. Its message gets a capital
    // first letter, so "steps …" shows as "Steps …".
    if (strError.isEmpty()) {
        const std::string strProblem = CheckSettings(s);
        if (!strProblem.empty())
            strError = Q(strProblem);
        if (!strError.isEmpty())
            strError[0] = strError[0].toUpper();
    }
    // The label is always written, so a valid set of settings clears an earlier error.
    Say(m_lblSettingsError, strError);
    if (!strError.isEmpty())
        return std::nullopt;
    return s;
}

void CCharacteriseDialog::OnStart() {
    const std::optional<CharacteriseSettings> settings = Settings();
    if (!settings)
        return;
    // m_whyNotReady may refuse the run; its reason goes to the status line and nothing is started
    // or replaced.
    if (m_whyNotReady) {
        const std::string strWhy = m_whyNotReady();
        if (!strWhy.empty())
            return ShowStatus(Q(strWhy));
    }
    // The new run replaces the last one and its results. Clearing the results combo empties the
    // figures before the feed is handed over.
    m_pRun = std::make_unique<CCharacteriseRun>(m_torv, *settings);
    m_livePoints.clear();
    m_cboResultGain.clear();
    m_bFeeding = true;
    // The consumer gets the run before Start is called. If Start fails, EndRun gives it nullptr
    // and reports the outcome by the run's state.
    if (m_onFeed)
        m_onFeed(m_pRun.get());
    if (!m_pRun->Start(m_clock())) {
        EndRun();
        return;
    }
    ShowStatus(QStringLiteral("Measuring…"));
    EnableSettings(false);
    m_timer.start(CHARACTERISE_TICK_MS);
    // The first tick runs at once rather than after one timer period.
    Tick();
}

// Every tick fetches before it ticks the run: a tick after the settle time
// then finds every line made before the new integration time taken. The run
// may end in the fetch (its last line, a line of another width) as well as in
// its tick.
void CCharacteriseDialog::Tick() {
    // Calls after the run has ended, including the one from OnDone, do nothing.
    if (!m_bFeeding)
        return;
    bool bCaughtUp = true;
    // Without a fetcher, the run is told it has caught up.
    if (m_pRun->Active() && m_onFetch)
        bCaughtUp = m_onFetch();
    // Active is asked again because the fetch may have ended the run.
    if (m_pRun->Active())
        m_pRun->OnTick(m_clock(), bCaughtUp);
    m_livePoints = m_pRun->PointsSoFar();
    // Only the transfer plot is redrawn on each tick: during a run no result is chosen, so the
    // other charts stay empty.
    m_wndTransfer.update();
    DescribePlots();
    if (m_pRun->Active())
        ShowProgress();
    else
        EndRun();
}

void CCharacteriseDialog::OnCancel() {
    // Reached from Cancel and from every non-spontaneous hide; with no run feeding it does
    // nothing, so closing an idle window changes nothing.
    if (!m_bFeeding)
        return;
    m_pRun->Cancel();
    EndRun();
}

// Lines made before the operator acted keep the old light: taken before the
// run goes on.
void CCharacteriseDialog::OnDone() {
    // Only a run waiting at its operator prompt can go on.
    if (!m_pRun || m_pRun->State() != RunState::Prompt)
        return;
    // The fetch's caught-up result is not used here.
    if (m_onFetch)
        m_onFetch();
    m_pRun->Continue(m_clock());
    // Tick follows at once, so the next phase does not wait a timer period. ShowProgress then
    // redraws the prompt from the run's new state.
    Tick();
    ShowProgress();
}

void CCharacteriseDialog::EndRun() {
    // The timer stops and the consumer gets nullptr before anything else. The outcome is then
    // reported by state; any state other than Finished or Cancelled counts as failure and shows
    // the run's reason.
    m_timer.stop();
    m_bFeeding = false;
    if (m_onFeed)
        m_onFeed(nullptr);
    switch (m_pRun->State()) {
    case RunState::Finished:
        ShowStatus(FinishedText(m_pRun->Results()));
        break;
    case RunState::Cancelled:
        ShowStatus(QStringLiteral("Cancelled: the integration time, gain and light are as they "
                                  "were before the run."));
        break;
    default:
        ShowStatus(QStringLiteral("The run failed: %1.").arg(Q(m_pRun->Reason())));
        break;
    }
    // Results are listed after a cancel or failure too, in the run's order. Adding the first item
    // selects it, and the combo's signal then calls ShowResults.
    for (const GainModeResult& result : m_pRun->Results())
        m_cboResultGain.addItem(result.nGain != 0 ? QStringLiteral("High") : QStringLiteral("Low"));
    EnableSettings(true);
    ShowProgress();
    ShowResults();
}

void CCharacteriseDialog::ShowProgress() {
    const bool bActive = m_pRun && m_pRun->Active();
    const RunProgress progress = m_pRun ? m_pRun->Progress() : RunProgress{};
    // The maximum is at least 1, so no run, or a run of no steps, still gives a valid range.
    m_progress.setRange(0, std::max(progress.nSteps, 1));
    // A finished run fills the bar even when its step count stopped short of the total.
    m_progress.setValue(m_pRun && m_pRun->State() == RunState::Finished ? m_progress.maximum()
                                                                        : progress.nStep);
    // RunProgress counts steps from zero and the label from one, so nStep 0 of 20 reads "Step 1 of
    // 20".
    Say(m_lblProgress, bActive ? QStringLiteral("Step %1 of %2: %3; %4")
                                     .arg(progress.nStep + 1)
                                     .arg(progress.nSteps)
                                     .arg(Q(progress.strPhase), TimeLeft(progress.dSecondsLeft))
                               : QString());
    // The bar tells a screen reader what the label says.
    m_progress.setAccessibleDescription(m_lblProgress.text());
    const bool bPrompt = m_pRun && m_pRun->State() == RunState::Prompt;
    Say(m_lblPrompt,
        bPrompt ? Q(m_pRun->Prompt()) + QStringLiteral(", then press Done.") : QString());
    m_lblPrompt.setVisible(bPrompt);
    m_btnDone.setVisible(bPrompt);
}

const GainModeResult* CCharacteriseDialog::ShownResult() const {
    const int nIndex = m_cboResultGain.currentIndex();
    // The combo's index picks a result by position, which holds because EndRun adds items in the
    // results' order. No run, an empty combo or an index out of range gives null.
    if (!m_pRun || nIndex < 0 || nIndex >= static_cast<int>(m_pRun->Results().size()))
        return nullptr;
    return &m_pRun->Results()[static_cast<std::size_t>(nIndex)];
}

void CCharacteriseDialog::ShowResults() {
    const GainModeResult* pShown = ShownResult();
    const std::vector<FigureText> rows =
        pShown != nullptr ? CharacteriseFigureRows(pShown->results, pShown->points.size())
                          : std::vector<FigureText>{};
    // Rows are matched to labels by position; a label with no row, as when no result is chosen,
    // shows a dash.
    for (std::size_t i = 0; i < m_figureValues.size(); ++i)
        Say(*m_figureValues[i], i < rows.size() ? Q(rows[i].strValue) : QStringLiteral("–"));
    // The choice is offered only when there are at least two gain modes to choose between.
    m_cboResultGain.setEnabled(m_cboResultGain.count() > 1);
    // A report can be saved only for a finished run.
    m_btnSaveReport.setEnabled(m_pRun && m_pRun->State() == RunState::Finished);
    for (QWidget* pPlot : {&m_wndTransfer, &m_wndLinearity, &m_wndDeviation, &m_wndSnr})
        pPlot->update();
    DescribePlots();
}

// A screen reader hears each plot's series and their ranges.
void CCharacteriseDialog::DescribePlots() {
    const PhotonTransferCharts charts = ShownCharts();
    // A chart with no series reads "no points" followed by its axes.
    const auto describe = [](QWidget& plot, const Chart& chart) {
        QStringList said;
        for (const ChartSeries& series : chart.series)
            said << Q(DescribeSeries(series));
        if (said.isEmpty())
            said << QStringLiteral("no points");
        said << Q(DescribeAxes(chart));
        plot.setAccessibleDescription(said.join(QStringLiteral("; ")));
    };
    describe(m_wndTransfer, charts.transfer);
    describe(m_wndLinearity, charts.linearity);
    describe(m_wndDeviation, charts.deviation);
    describe(m_wndSnr, charts.snr);
}

PhotonTransferCharts CCharacteriseDialog::ShownCharts() const {
    // With a result chosen, all four charts come from its points and fits. Otherwise only the
    // transfer chart is filled, from the live points of the current or last run.
    if (const GainModeResult* pShown = ShownResult())
        return MakePhotonTransferCharts(pShown->points, &pShown->results);
    // The fits come at the end; till then the other charts stay empty.
    PhotonTransferCharts charts = MakePhotonTransferCharts({}, nullptr);
    charts.transfer = MakePhotonTransferCharts(m_livePoints, nullptr).transfer;
    return charts;
}

CPlotView::Renderer CCharacteriseDialog::ChartRenderer(Chart PhotonTransferCharts::*pChart) const {
    // The renderer captures this and rebuilds all the charts at each paint, so it always draws the
    // current choice; it must not outlive the dialog.
    return [this, pChart](int w, int h) {
        return RenderChartPlot(w, h, MakeChartPlot(w, h, ShownCharts().*pChart));
    };
}

void CCharacteriseDialog::ShowStatus(const QString& strText) {
    Say(m_lblStatus, strText);
}

void CCharacteriseDialog::EnableSettings(bool bEnable) {
    // The fields and Start follow bEnable, and Cancel the opposite, so only one of Start and
    // Cancel is usable at a time.
    for (QWidget* pField :
         std::initializer_list<QWidget*>{&m_spnMinUs, &m_spnMaxUs, &m_spnSteps, &m_cboSpacing,
                                         &m_spnLines, &m_cboLight, &m_cboGain})
        pField->setEnabled(bEnable);
    for (QLineEdit* pEdit : {&m_edtAddress, &m_edtOff, &m_edtOn})
        pEdit->setEnabled(bEnable && m_cboLight.currentIndex() == 1);
    m_btnStart.setEnabled(bEnable);
    m_btnCancel.setEnabled(!bEnable);
}

// The report goes to a folder of the operator's choosing, its files replaced.
void CCharacteriseDialog::OnSaveReport() {
    if (!m_pRun || m_pRun->State() != RunState::Finished)
        return;
    // Qt's own dialog: the same on every desktop, and reachable by tests.
    QFileDialog dialog(this, QStringLiteral("Save Characterisation Report"));
    dialog.setAccessibleName(QStringLiteral("Save Characterisation Report"));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Cancelling the dialog or choosing nothing leaves without writing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString strFolder = dialog.selectedFiles().front();
    // The input is gathered from the run and the API at the time of saving, not when the run
    // ended.
    const CharacteriseReportInput input = GatherReportInput(*m_pRun, m_torv);
    std::string strError;
    // The folder is passed as UTF-8 text. On failure the writer's message goes to a warning box;
    // on success the status line names the folder.
    if (!WriteCharacteriseReport(strFolder.toStdString(), input, strError))
        QMessageBox::warning(this, QStringLiteral("Characterise"), Q(strError));
    else
        ShowStatus(QStringLiteral("Report written to %1.").arg(strFolder));
}
