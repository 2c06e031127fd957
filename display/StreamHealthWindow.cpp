/*
 * The window holds three CPlotViews whose renderers read the CStreamStats each time they paint.
 * The rate plots share one renderer built from a RateSeries table that pairs a title, unit and
 * format with the value taken from each history entry. Refresh sets the plots' accessible
 * descriptions from the same figures and then schedules repaints. The device-state label is set
 * separately through ShowDeviceState.
 */
#include "StreamHealthWindow.h"
#include "DeviceStateText.h"
#include "StreamHealthGeometry.h"
#include "StreamHealthPainter.h"
#include "StreamHealthText.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {

std::string Decimal(double d) {
    return FixedNumber(d, 1);
}

std::string LinesText(double d) {
    // Negative rates are shown as 0.
    return FixedText(std::max(d, 0.0), 0);
}

// RateRenderer keeps references to these tables, which live for the whole program.
const CStreamHealthWindow::RateSeries kLines = {
    "Lines per second", "lines/s", LinesText,
    [](const StreamRate& rate) { return rate.dLinesPerSecond; }};
const CStreamHealthWindow::RateSeries kMegabytes = {
    "MB/s", "MB/s", Decimal, [](const StreamRate& rate) { return rate.dBytesPerSecond / 1e6; }};

// "now 390,625 lines/s; in the last minute 388,000 to 391,002"
QString RangeDescription(const std::vector<double>& values,
                         const CStreamHealthWindow::RateSeries& series) {
    if (values.empty())
        return QStringLiteral("No second has passed yet");
    // values.back() is the newest value; the range covers every value the history holds.
    const auto [itLow, itHigh] = std::minmax_element(values.begin(), values.end());
    return QString::fromStdString("now " + series.pfnPrint(values.back()) + " " +
                                  series.szUnit + "; in the last minute " +
                                  series.pfnPrint(*itLow) + " to " + series.pfnPrint(*itHigh));
}

} // namespace

CStreamHealthWindow::CStreamHealthWindow(const CStreamStats& stats, QWidget* pParent)
    : QWidget(pParent, Qt::Window),
      m_wndLines(QStringLiteral("Lines per second over the last 60 seconds"),
                 RateRenderer(kLines)),
      m_wndBytes(QStringLiteral("MB/s over the last 60 seconds"), RateRenderer(kMegabytes)),
      m_wndLengths(QStringLiteral("Line lengths since capture started"),
                   [this](int w, int h) {
                       return RenderLengthHistogram(
                           w, h,
                           MakeLengthHistogram(
                               w, h, m_stats.Lengths(), m_stats.OddLengths(),
                               "Line lengths since capture started: " +
                                   GroupedNumber(m_stats.Lines()) + " lines, " +
                                   GroupedNumber(m_stats.OddLines()) +
                                   " odd (red); lines per length on a log scale"));
                   }),
      m_btnClose(QStringLiteral("Close")), m_stats(stats) {
    setWindowTitle(QStringLiteral("Stream health"));
    setAccessibleName(QStringLiteral("Stream health"));
    m_btnClose.setAccessibleName(QStringLiteral("Close"));
    connect(&m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    m_lblDeviceState.setAccessibleName(QStringLiteral("Device state"));
    // The label starts with DeviceStateText(-1) until ShowDeviceState passes a state.
    ShowDeviceState(DeviceStateText(-1));

    auto* pRows = new QVBoxLayout(this);
    pRows->addWidget(&m_lblDeviceState);
    // The three plots stretch equally and share the spare height; the label and buttons keep their
    // natural height.
    pRows->addWidget(&m_wndLines, 1);
    pRows->addWidget(&m_wndBytes, 1);
    pRows->addWidget(&m_wndLengths, 1);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    pButtons->addWidget(&m_btnClose);
    pRows->addLayout(pButtons);
    resize(640, 600);
    // Calling Refresh here sets the descriptions before the first second has ended.
    Refresh();
}

void CStreamHealthWindow::ShowDeviceState(const std::string& strState) {
    const QString state = QString::fromStdString(strState);
    m_lblDeviceState.setText(QStringLiteral("Device state: ") + state);
    // The accessible name already says "Device state", so the description carries the state alone.
    m_lblDeviceState.setAccessibleDescription(state);
}

std::vector<double> CStreamHealthWindow::Rates(const RateSeries& series) const {
    std::vector<double> values;
    // The values come in History's index order, which MakeRatePlot reads as oldest first. Both
    // Refresh and every paint build this copy again.
    for (int i = 0; i < m_stats.HistorySize(); ++i)
        values.push_back(series.pfnValue(m_stats.History(i)));
    return values;
}

CPlotView::Renderer CStreamHealthWindow::RateRenderer(const RateSeries& series) {
    // series is captured by reference, so it must be one of the static tables above.
    return [this, &series](int w, int h) {
        const std::vector<double> values = Rates(series);
        return RenderRatePlot(
            w, h,
            MakeRatePlot(w, h, values,
                         std::string(series.szTitle) + ", now " +
                             series.pfnPrint(values.empty() ? 0 : values.back())));
    };
}

// The figures are also the plots' descriptions, for those who do not see them.
void CStreamHealthWindow::Refresh() {
    m_wndLines.setAccessibleDescription(RangeDescription(Rates(kLines), kLines));
    m_wndBytes.setAccessibleDescription(RangeDescription(Rates(kMegabytes), kMegabytes));
    const auto& lengths = m_stats.Lengths();
    // The counts at 256 and 512 are the ones the histogram labels beside their bars.
    m_wndLengths.setAccessibleDescription(QString::fromStdString(
        GroupedNumber(lengths[256]) + " lines of 256 samples, " + GroupedNumber(lengths[512]) +
        " of 512; " + OddLinesSectionText(m_stats.OddLines(), m_stats.LastOddLength())));
    // update() only schedules repaints; the renderers read the statistics again when they run.
    m_wndLines.update();
    m_wndBytes.update();
    m_wndLengths.update();
}
