// An x-y chart as data: its series, its two axes and its legend, made once
// and drawn alike in a window and in a file, so that both show the same
// points on the same ranges under the same names.
#pragma once

#include <string>
#include <vector>

struct ChartPoint {
    double x = 0;
    double y = 0;
};

// What a series is, which sets how it is drawn: measured points as markers,
// a second measured set in a quieter colour, a fitted or modelled line.
enum class SeriesRole { Measured, Secondary, Fit };

struct ChartSeries {
    std::string strName; // the legend's and a screen reader's
    SeriesRole role = SeriesRole::Measured;
    std::vector<ChartPoint> points;
};

struct ChartAxis {
    std::string strTitle; // with its unit
    bool bLogarithmic = false;
    // The span drawn, and the values marked along it: on a linear axis whole
    // steps of 1, 2 or 5 times a power of ten, on a logarithmic one the
    // decades.
    double dLow = 0;
    double dHigh = 1;
    double dStep = 1; // between the ticks of a linear axis
    std::vector<double> ticks;
};

// An axis by its title; MakeChart sets its span and ticks.
ChartAxis LinearAxis(std::string strTitle);
ChartAxis LogarithmicAxis(std::string strTitle);

struct Chart {
    std::string strTitle;
    ChartAxis x, y;
    std::vector<ChartSeries> series; // in the legend's order
};

// A chart whose axes span its series: a linear axis the points and 0 (so that
// offsets such as the dark level show), a logarithmic one the decades around
// the points above 0. Series without points are left out, legend and all.
Chart MakeChart(std::string strTitle, ChartAxis x, ChartAxis y, std::vector<ChartSeries> series);

// Whether a value can be placed on the axis: finite, and above 0 on a
// logarithmic axis. Points that cannot are not drawn.
bool AxisShows(const ChartAxis& axis, double d);
// Where a value lies along the axis, 0 at dLow and 1 at dHigh.
double AxisFraction(const ChartAxis& axis, double d);
// A tick's label, short enough to stand under its grid line: "60 k" from ten
// thousand on; below, as many decimals as the step needs ("0.005"), decades
// in the shortest form.
std::string TickLabel(const ChartAxis& axis, double d);

// "x: mean (DN) from 0 to 500; y: SNR from 1 to 100": the axes' titles and
// spans as their end ticks read.
std::string DescribeAxes(const Chart& chart);
// "SNR, 8 points: x 50 to 400, y 7.07 to 20": what a screen reader is told
// of a series; "SNR: no points" for none.
std::string DescribeSeries(const ChartSeries& series);
