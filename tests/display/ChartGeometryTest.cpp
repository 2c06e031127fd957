// Charts as a window lays them out: every point inside the plot, the axes'
// ends on its edges, a swatch beside each legend name; and for one
// characterisation the window and the report show the same texts and the same
// points at the same places.
#include "ChartGeometry.h"
#include "PhotonTransferCharts.h"
#include "ReportPlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <sstream>

namespace {

// Signal 50 DN per 10 us over a dark level of 10 DN, shot noise at K = 0.5,
// saturated at 400 DN from the eighth point on: as the analysis reduces it.
GainModeResult MadeUpRun() {
    GainModeResult run;
    for (int i = 1; i <= 10; ++i) {
        const double dSignal = std::min(i, 8) * 50.0;
        run.points.push_back({10.0 * i, 10 + dSignal, i <= 8 ? 0.5 * dSignal + 4 : 1.0,
                              10 + 0.01 * i, 4});
    }
    PhotonTransferInput input;
    input.points = run.points;
    run.results = AnalysePhotonTransfer(input);
    return run;
}

// A chart as the report's SVG draws it: its frame, texts in order, and each
// polyline's vertices as fractions of the frame (0 at the left and bottom).
struct SvgChartSeen {
    std::vector<std::string> texts;
    std::vector<std::vector<ChartPoint>> lines;
};

std::vector<SvgChartSeen> ReadSvg(const std::string& strSvg) {
    std::vector<SvgChartSeen> charts;
    const std::regex element(
        "<rect x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" width=\"([0-9.]+)\" height=\"([0-9.]+)\""
        "|<text [^>]*>([^<]*)</text>|<polyline [^>]*points=\"([^\"]*)\"");
    double x0 = 0, y0 = 0, w = 1, h = 1;
    std::vector<std::string> pending; // the title comes before the frame
    for (std::sregex_iterator it(strSvg.begin(), strSvg.end(), element), end; it != end; ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) {
            charts.push_back({std::move(pending), {}});
            pending.clear();
            x0 = std::stod(m[1]), y0 = std::stod(m[2]), w = std::stod(m[3]), h = std::stod(m[4]);
        } else if (m[5].matched) {
            (charts.empty() ? pending : charts.back().texts).push_back(m[5]);
        } else {
            std::vector<ChartPoint> line;
            std::istringstream points(m[6]);
            double x = 0, y = 0;
            char comma = 0;
            while (points >> x >> comma >> y)
                line.push_back({(x - x0) / w, (y0 + h - y) / h});
            charts.back().lines.push_back(std::move(line));
        }
    }
    return charts;
}

// Each chart's title comes before its frame and so lands among the texts of
// the chart above: the texts are split again at each title.
std::vector<SvgChartSeen> SplitAtTitles(std::vector<SvgChartSeen> seen,
                                        const std::vector<Chart>& charts) {
    for (std::size_t i = 0; i + 1 < seen.size(); ++i) {
        std::vector<std::string>& texts = seen[i].texts;
        const auto next = std::find(texts.begin() + 1, texts.end(), charts[i + 1].strTitle);
        if (next != texts.end()) {
            seen[i + 1].texts.insert(seen[i + 1].texts.begin(), next, texts.end());
            texts.erase(next, texts.end());
        }
    }
    return seen;
}

} // namespace

TEST(ChartGeometry, TheWindowAndTheReportShowTheSameCharts) {
    const GainModeResult run = MadeUpRun();
    ASSERT_TRUE(run.results.bValid) << run.results.strReason;
    const PhotonTransferCharts charts = MakePhotonTransferCharts(run.points, &run.results);
    const std::pair<std::string, std::vector<Chart>> pictures[] = {
        {PhotonTransferSvg(run), {charts.transfer}},
        {LinearitySvg(run), {charts.linearity, charts.deviation}},
        {SnrSvg(run), {charts.snr}}};
    for (const auto& [strSvg, shown] : pictures) {
        const std::vector<SvgChartSeen> seen = SplitAtTitles(ReadSvg(strSvg), shown);
        ASSERT_EQ(seen.size(), shown.size());
        for (std::size_t c = 0; c < shown.size(); ++c) {
            const Chart& chart = shown[c];
            SCOPED_TRACE(chart.strTitle);
            const ChartPlot plot = MakeChartPlot(640, 400, chart);

            // The same texts: the window joins the title and the y axis's.
            std::vector<std::string> window, report = seen[c].texts;
            for (const PlotText& text : plot.texts)
                window.push_back(text.strText);
            for (const std::string& strPart : {chart.strTitle, chart.y.strTitle}) {
                const auto it = std::find(report.begin(), report.end(), strPart);
                ASSERT_NE(it, report.end()) << strPart;
                report.erase(it);
            }
            report.push_back(chart.strTitle + ": " + chart.y.strTitle);
            std::sort(window.begin(), window.end());
            std::sort(report.begin(), report.end());
            EXPECT_EQ(window, report);

            // The same points at the same places on the same ranges.
            ASSERT_EQ(seen[c].lines.size(), plot.traces.size());
            const PlotArea& a = plot.area;
            for (std::size_t s = 0; s < plot.traces.size(); ++s) {
                SCOPED_TRACE(chart.series[s].strName);
                const std::vector<TracePoint>& trace = plot.traces[s].points;
                ASSERT_EQ(seen[c].lines[s].size(), trace.size());
                ASSERT_FALSE(trace.empty());
                for (std::size_t i = 0; i < trace.size(); ++i) {
                    const ChartPoint& report = seen[c].lines[s][i];
                    EXPECT_NEAR(double(trace[i].x - a.left) / a.Width(), report.x, 0.005);
                    EXPECT_NEAR(double(a.bottom - trace[i].y) / a.Height(), report.y, 0.005);
                }
            }
        }
    }
}

TEST(ChartGeometry, PointsLieInsideThePlotAndTheAxesEndsOnItsEdges) {
    const GainModeResult run = MadeUpRun();
    for (const Chart& chart : {MakePhotonTransferCharts(run.points, &run.results).transfer,
                               MakePhotonTransferCharts(run.points, &run.results).snr}) {
        SCOPED_TRACE(chart.strTitle);
        const ChartPlot plot = MakeChartPlot(640, 400, chart);
        const PlotArea& a = plot.area;
        for (const ChartTrace& trace : plot.traces)
            for (const TracePoint& p : trace.points) {
                EXPECT_GE(p.x, a.left);
                EXPECT_LE(p.x, a.right);
                EXPECT_GE(p.y, a.top);
                EXPECT_LE(p.y, a.bottom);
            }
        // Grid lines at every tick, the first and last on the frame.
        ASSERT_EQ(plot.grid.size(), chart.x.ticks.size() + chart.y.ticks.size());
        EXPECT_EQ(plot.grid.front().x1, a.left);
        EXPECT_EQ(plot.grid[chart.x.ticks.size() - 1].x1, a.right);
        EXPECT_EQ(plot.grid[chart.x.ticks.size()].y1, a.bottom);
        EXPECT_EQ(plot.grid.back().y1, a.top);
    }
}

// Each legend name has its series' swatch just left of it on its row, inside
// the plot: a line for a line, a marker for markers, in the series' colour.
TEST(ChartGeometry, EveryLegendNameHasItsSeriesSwatchBesideIt) {
    const GainModeResult run = MadeUpRun();
    const Chart chart = MakePhotonTransferCharts(run.points, &run.results).transfer;
    ASSERT_EQ(chart.series.size(), 3u) << "bright, dark and the gain line";
    const ChartPlot plot = MakeChartPlot(640, 400, chart);
    ASSERT_EQ(plot.swatches.size(), chart.series.size());
    for (std::size_t i = 0; i < chart.series.size(); ++i) {
        const ChartSeries& series = chart.series[i];
        SCOPED_TRACE(series.strName);
        const ChartLegendSwatch& swatch = plot.swatches[i];
        EXPECT_EQ(swatch.nColour, TraceStyle(series.role).nColour);
        EXPECT_EQ(swatch.bLine, series.role == SeriesRole::Fit);
        EXPECT_EQ(swatch.nColour, plot.traces[i].nColour);
        const auto name =
            std::find_if(plot.texts.begin(), plot.texts.end(),
                         [&](const PlotText& t) { return t.strText == series.strName; });
        ASSERT_NE(name, plot.texts.end());
        EXPECT_EQ(swatch.from.y, swatch.to.y);
        EXPECT_GT(swatch.from.y, name->box.top);
        EXPECT_LT(swatch.from.y, name->box.top + name->box.height);
        EXPECT_LT(swatch.to.x, name->box.left) << "left of the name";
        EXPECT_GT(swatch.to.x, swatch.from.x);
        EXPECT_GT(swatch.from.x, plot.area.left);
    }
    EXPECT_GT(plot.swatches[1].from.y, plot.swatches[0].from.y) << "one row each";
}
