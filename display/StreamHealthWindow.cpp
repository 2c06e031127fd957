#include "StreamHealthWindow.h"
#include "StreamHealthGeometry.h"
#include "StreamHealthPainter.h"
#include "StreamHealthText.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

namespace {

std::string Decimal(double d) {
    char sz[32];
    std::snprintf(sz, sizeof(sz), "%.1f", d);
    return sz;
}

std::string LinesText(double d) {
    return GroupedNumber(static_cast<uint64_t>(std::llround(std::max(d, 0.0))));
}

// "now 390,625 lines/s; in the last minute 388,000 to 391,002"
template <typename Print>
QString RangeDescription(const std::vector<double>& values, const char* szUnit, Print print) {
    if (values.empty())
        return QStringLiteral("No second has passed yet");
    const auto [itLow, itHigh] = std::minmax_element(values.begin(), values.end());
    return QString::fromStdString("now " + print(values.back()) + " " + szUnit +
                                  "; in the last minute " + print(*itLow) + " to " +
                                  print(*itHigh));
}

} // namespace

CHealthPlotView::CHealthPlotView(const QString& strName, Renderer render)
    : m_render(std::move(render)) {
    setAccessibleName(strName);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 120);
}

void CHealthPlotView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_render(width(), height()));
}

CStreamHealthWindow::CStreamHealthWindow(const CStreamStats& stats, QWidget* pParent)
    : QWidget(pParent, Qt::Window),
      m_wndLines(QStringLiteral("Lines per second over the last 60 seconds"),
                 [this](int w, int h) {
                     const std::vector<double> values = LinesPerSecond();
                     return RenderRatePlot(
                         w, h,
                         MakeRatePlot(w, h, values,
                                      "Lines per second, now " +
                                          LinesText(values.empty() ? 0 : values.back())));
                 }),
      m_wndBytes(QStringLiteral("MB/s over the last 60 seconds"),
                 [this](int w, int h) {
                     const std::vector<double> values = MegabytesPerSecond();
                     return RenderRatePlot(
                         w, h,
                         MakeRatePlot(w, h, values,
                                      "MB/s, now " + Decimal(values.empty() ? 0 : values.back())));
                 }),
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

    auto* pRows = new QVBoxLayout(this);
    pRows->addWidget(&m_wndLines, 1);
    pRows->addWidget(&m_wndBytes, 1);
    pRows->addWidget(&m_wndLengths, 1);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    pButtons->addWidget(&m_btnClose);
    pRows->addLayout(pButtons);
    resize(640, 600);
    Refresh();
}

std::vector<double> CStreamHealthWindow::LinesPerSecond() const {
    std::vector<double> values;
    for (int i = 0; i < m_stats.HistorySize(); ++i)
        values.push_back(m_stats.History(i).dLinesPerSecond);
    return values;
}

std::vector<double> CStreamHealthWindow::MegabytesPerSecond() const {
    std::vector<double> values;
    for (int i = 0; i < m_stats.HistorySize(); ++i)
        values.push_back(m_stats.History(i).dBytesPerSecond / 1e6);
    return values;
}

// The figures are also the plots' descriptions, for those who do not see them.
void CStreamHealthWindow::Refresh() {
    m_wndLines.setAccessibleDescription(RangeDescription(LinesPerSecond(), "lines/s", LinesText));
    m_wndBytes.setAccessibleDescription(RangeDescription(MegabytesPerSecond(), "MB/s", Decimal));
    const auto& lengths = m_stats.Lengths();
    m_wndLengths.setAccessibleDescription(QString::fromStdString(
        GroupedNumber(lengths[256]) + " lines of 256 samples, " + GroupedNumber(lengths[512]) +
        " of 512; " + OddLinesSectionText(m_stats.OddLines(), m_stats.LastOddLength())));
    m_wndLines.update();
    m_wndBytes.update();
    m_wndLengths.update();
}
