/*
 * Top-level window for pixel statistics. While the operator has it shown, it pulls summed line
 * data from CPixelStats on a timer, computes figures against the current dark and flat references,
 * and shows them in a profile view, histogram and spectrum plots, and a grid of labelled values.
 * Refresh fetches the sums for the chosen line count unless Freeze is ticked. Recompute turns
 * m_sums into m_figures and pushes the result to every child, so it must follow any change to the
 * sums or the references. The references are taken from the current sums on request. When
 * Corrected is ticked, the correction built from them goes out through m_onCorrection. Copy and
 * Save write the FiguresTable text, and Save also writes a PNG of the three plots.
 */
#include "PixelStatsWindow.h"
#include "PixelStatsPainter.h"
#include "PixelStatsText.h"
#include "StreamHealthText.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QMessageBox>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

struct LinesChoice {
    const char* szText;
    int64_t nLines;
};
// Each entry's number is stored as the combo item's data and is handed unchanged to
// CPixelStats::Sums. The last entry carries PIXEL_SINCE_START instead of a count.
constexpr LinesChoice kLinesChoices[] = {{"1,000", 1000},
                                         {"10,000", 10000},
                                         {"100,000", 100000},
                                         {"1,000,000", 1000000},
                                         {"Since start", PIXEL_SINCE_START}};
// Index 1 selects 10,000 lines when the window opens.
constexpr int kDefaultLinesChoice = 1;
// The saved picture: the profile above, histogram and spectrum side by side.
constexpr int kImageWidth = 1200;
constexpr int kProfileHeight = 400;
// The saved image is 1200 by 700. The profile fills the top 400 rows, and the histogram and
// spectrum share the lower 300 rows at 600 columns each.
constexpr int kLowerHeight = 300;

QString Q(const std::string& str) {
    return QString::fromStdString(str);
}

void Name(QWidget& widget, const char* szName) {
    widget.setAccessibleName(QString::fromUtf8(szName));
}

QString ProfileDescription(const PixelFigures& f) {
    // The empty check keeps the extreme-value lookups below from dereferencing the end of an empty
    // vector. stdDev, min and max are searched whenever mean has entries.
    if (f.mean.empty())
        return QStringLiteral("No lines yet");
    const auto [itLow, itHigh] = std::minmax_element(f.mean.begin(), f.mean.end());
    return Q(std::to_string(f.mean.size()) + " pixels over " + GroupedNumber(f.nLines) +
             " lines: means from " + FixedText(*itLow, 2) + " to " + FixedText(*itHigh, 2) +
             " DN, σ up to " + FixedText(*std::max_element(f.stdDev.begin(), f.stdDev.end()), 2) +
             " DN, min " + GroupedNumber(*std::min_element(f.min.begin(), f.min.end())) +
             ", max " + GroupedNumber(*std::max_element(f.max.begin(), f.max.end())));
}

QString HistogramDescription(const PixelHistogram& h) {
    const auto itMost = std::max_element(h.counts.begin(), h.counts.end());
    // No bins, or only empty bins, both read as having no samples yet.
    if (itMost == h.counts.end() || *itMost == 0)
        return QStringLiteral("No samples yet");
    const int nBins = static_cast<int>(h.counts.size());
    // The fullest bin's index is turned into the lowest value it holds. For example, nFirst 100,
    // width 4 and peak index 3 give 112, reported as "112 to 115".
    const int nMost = h.nFirst + static_cast<int>(itMost - h.counts.begin()) * h.nBinWidth;
    return Q("Sample values from " + GroupedNumber(static_cast<uint64_t>(h.nFirst)) + " to " +
             GroupedNumber(static_cast<uint64_t>(h.nFirst + nBins * h.nBinWidth - 1)) +
             " DN; most from " + GroupedNumber(static_cast<uint64_t>(nMost)) + " to " +
             GroupedNumber(static_cast<uint64_t>(nMost + h.nBinWidth - 1)) + " DN");
}

} // namespace

// The profile view keeps a reference to m_figures, and Recompute assigns to that member in place,
// so the view sees new figures without being handed them again. The histogram and spectrum get
// renderer lambdas that read m_figures only when they paint.
CPixelStatsWindow::CPixelStatsWindow(const CPixelStats& stats, QWidget* pParent)
    : QWidget(pParent, Qt::Window), m_chkFreeze(QStringLiteral("Freeze")),
      m_btnResetZoom(QStringLiteral("Reset Zoom")), m_wndProfile(m_figures),
      m_wndHistogram(QStringLiteral("Histogram of sample values"),
                     [this](int w, int h) {
                         const PixelHistogram& hist = m_figures.histogram;
                         return RenderValueHistogram(
                             w, h,
                             MakeValueHistogram(w, h, hist.counts, hist.nFirst, hist.nBinWidth,
                                                "Sample values, DN"));
                     }),
      m_wndSpectrum(QStringLiteral("Spectrum of the line means"),
                    [this](int w, int h) {
                        // Bin spacing is in Hz when a line rate is known; otherwise HzPerBin uses
                        // a rate of 1, which makes it cycles per line. The axis title follows the
                        // same choice.
                        const double dHz = HzPerBin();
                        return RenderSpectrumPlot(
                            w, h,
                            MakeSpectrumPlot(w, h, m_figures.spectrum.amplitude, dHz,
                                             m_dLineRate > 0
                                                 ? "Line means' spectrum, DN over Hz"
                                                 : "Line means' spectrum, DN over cycles per line"));
                    }),
      m_btnKeepDark(QStringLiteral("Keep as Dark Reference")),
      m_btnKeepFlat(QStringLiteral("Keep as Flat Reference")),
      m_btnClearReferences(QStringLiteral("Clear References")),
      m_chkCorrected(QStringLiteral("Corrected")), m_btnCopy(QStringLiteral("Copy")),
      m_btnSave(QStringLiteral("Save…")), m_btnClose(QStringLiteral("Close")), m_stats(stats) {
    setWindowTitle(QStringLiteral("Pixel Statistics"));
    Name(*this, "Pixel Statistics");
    for (const LinesChoice& choice : kLinesChoices)
        m_cboLines.addItem(QString::fromUtf8(choice.szText), QVariant::fromValue(choice.nLines));
    // The index is set before currentIndexChanged is connected below, so it does not trigger a
    // Refresh during construction.
    m_cboLines.setCurrentIndex(kDefaultLinesChoice);
    Name(m_cboLines, "Lines");
    Name(m_chkFreeze, "Freeze");
    Name(m_btnResetZoom, "Reset Zoom");
    Name(m_lblCursor, "Cursor");
    Name(m_lblReferences, "References");
    Name(m_btnKeepDark, "Keep as Dark Reference");
    Name(m_btnKeepFlat, "Keep as Flat Reference");
    Name(m_btnClearReferences, "Clear References");
    Name(m_chkCorrected, "Corrected");
    Name(m_btnCopy, "Copy");
    Name(m_btnSave, "Save…");
    Name(m_btnClose, "Close");
    m_chkCorrected.setToolTip(
        QStringLiteral("The line image and the oscilloscope drawn with the references' "
                       "correction: dark subtracted, flat-field gain applied"));

    auto* pRows = new QVBoxLayout(this);
    auto* pTop = new QHBoxLayout;
    auto* pLinesLabel = new QLabel(QStringLiteral("&Lines:"));
    pLinesLabel->setBuddy(&m_cboLines);
    pTop->addWidget(pLinesLabel);
    pTop->addWidget(&m_cboLines);
    pTop->addWidget(&m_chkFreeze);
    pTop->addWidget(&m_btnResetZoom);
    pTop->addWidget(&m_lblCursor, 1);
    pRows->addLayout(pTop);
    pRows->addWidget(&m_wndProfile, 3);
    auto* pPlots = new QHBoxLayout;
    pPlots->addWidget(&m_wndHistogram, 1);
    pPlots->addWidget(&m_wndSpectrum, 1);
    pRows->addLayout(pPlots, 2);

    auto* pFigures = new QGridLayout;
    // The rows are asked for here only for their names and count. ShowFigures later fills the
    // values by the same index, which works because FigureRows returns the same rows whatever the
    // figures.
    const std::vector<FigureRow> rows = FigureRows(m_figures);
    // The rows are split into two name/value column pairs, with the first pair taking the extra
    // row when the count is odd. For example, 11 rows give 6 per column, and row 6 lands at grid
    // row 0 in columns 2 and 3.
    const int nPerColumn = (static_cast<int>(rows.size()) + 1) / 2;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        auto* pName = new QLabel(Q(rows[static_cast<std::size_t>(i)].strName) + ':');
        auto* pValue = new QLabel;
        pValue->setAccessibleName(Q(rows[static_cast<std::size_t>(i)].strName));
        pValue->setTextInteractionFlags(Qt::TextSelectableByMouse);
        pValue->setWordWrap(true);
        pFigures->addWidget(pName, i % nPerColumn, 2 * (i / nPerColumn), Qt::AlignTop);
        pFigures->addWidget(pValue, i % nPerColumn, 2 * (i / nPerColumn) + 1, Qt::AlignTop);
        m_figureValues.push_back(pValue);
    }
    // Only the two value columns stretch, so wrapped values get the spare width.
    pFigures->setColumnStretch(1, 1);
    pFigures->setColumnStretch(3, 1);
    pRows->addLayout(pFigures);

    auto* pReferences = new QHBoxLayout;
    pReferences->addWidget(&m_btnKeepDark);
    pReferences->addWidget(&m_btnKeepFlat);
    pReferences->addWidget(&m_btnClearReferences);
    pReferences->addWidget(&m_chkCorrected);
    pReferences->addWidget(&m_lblReferences, 1);
    pRows->addLayout(pReferences);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch(1);
    pButtons->addWidget(&m_btnCopy);
    pButtons->addWidget(&m_btnSave);
    pButtons->addWidget(&m_btnClose);
    pRows->addLayout(pButtons);

    connect(&m_cboLines, &QComboBox::currentIndexChanged, this, [this] { Refresh(); });
    connect(&m_chkFreeze, &QCheckBox::toggled, this, [this] { Refresh(); });
    connect(&m_btnResetZoom, &QPushButton::clicked, this, [this] { m_wndProfile.ResetZoom(); });
    m_wndProfile.m_onCursor = [this](int nPixel) { OnCursor(nPixel); };
    connect(&m_btnKeepDark, &QPushButton::clicked, this, [this] {
        // The reference is taken from the sums currently held, which stay fixed while Freeze is
        // ticked. Recompute then applies it to the figures, and ShowReferences updates the label
        // and sends the correction.
        m_references.dark = MakeReference(m_sums);
        Recompute();
        ShowReferences();
    });
    connect(&m_btnKeepFlat, &QPushButton::clicked, this, [this] {
        m_references.flat = MakeReference(m_sums);
        Recompute();
        ShowReferences();
    });
    connect(&m_btnClearReferences, &QPushButton::clicked, this, [this] {
        // Clearing both references also unticks and disables Corrected through ShowReferences.
        m_references = {};
        Recompute();
        ShowReferences();
    });
    connect(&m_chkCorrected, &QCheckBox::toggled, this, [this] { SendCorrection(); });
    connect(&m_btnCopy, &QPushButton::clicked, this, [this] { OnCopy(); });
    connect(&m_btnSave, &QPushButton::clicked, this, [this] { OnSave(); });
    connect(&m_btnClose, &QPushButton::clicked, this, &QWidget::close);
    // The timer is started only in showEvent, so this connection refreshes only while the window
    // is shown.
    connect(&m_timer, &QTimer::timeout, this, [this] { Refresh(); });

    resize(960, 820);
    // Sets the cursor hint, the references text and the first figures from m_sums as they stand
    // before any Refresh. The first Refresh runs when the window is shown.
    OnCursor(-1);
    ShowReferences();
    Recompute();
}

// Shown and closed by the operator; the frame's minimising and restoring it
// (spontaneous events) leave the run going.
void CPixelStatsWindow::showEvent(QShowEvent* pEvent) {
    QWidget::showEvent(pEvent);
    // Spontaneous show and hide events come from the window system, such as minimising and
    // restoring, so the run and the timer are left as they are.
    if (pEvent->spontaneous())
        return;
    if (m_onShown)
        m_onShown(true);
    // Polling starts here, and the shown state is announced first through m_onShown.
    m_timer.start(PIXEL_STATS_PERIOD_MS);
    // Refreshes at once rather than waiting a full timer period.
    Refresh();
}

void CPixelStatsWindow::hideEvent(QHideEvent* pEvent) {
    QWidget::hideEvent(pEvent);
    if (pEvent->spontaneous())
        return;
    m_timer.stop();
    if (m_onShown)
        m_onShown(false);
}

void CPixelStatsWindow::Refresh() {
    // m_onRefresh and the line-rate update run even when frozen, so the spectrum's Hz scale still
    // follows the rate.
    if (m_onRefresh)
        m_onRefresh();
    // A rate is accepted only when positive, so the last positive rate stays in use while the
    // source reports none.
    if (m_lineRate && m_lineRate() > 0)
        m_dLineRate = m_lineRate();
    // While frozen, the sums and the figures stay unchanged.
    if (m_chkFreeze.isChecked())
        return;
    m_sums = m_stats.Sums(m_cboLines.currentData().value<int64_t>());
    Recompute();
}

void CPixelStatsWindow::Recompute() {
    // The references are passed in so the figures can include DSNU, PRNU and the dark reference's
    // defects.
    m_figures = ComputePixelFigures(m_sums, &m_references);
    ShowFigures();
    // The profile has to see the new figures before the cursor label is redrawn. OnFigures may
    // clear the cursor, and OnCursor then reads the new figures for whatever cursor remains.
    m_wndProfile.OnFigures();
    OnCursor(m_wndProfile.Cursor());
    m_wndHistogram.update();
    m_wndSpectrum.update();
}

// Each value is its label's description too, for those who do not see it.
void CPixelStatsWindow::ShowFigures() {
    const std::vector<FigureRow> rows = FigureRows(m_figures);
    // Both sizes bound the loop, so a change in the row count cannot index past either vector.
    for (std::size_t i = 0; i < rows.size() && i < m_figureValues.size(); ++i) {
        m_figureValues[i]->setText(Q(rows[i].strValue));
        m_figureValues[i]->setAccessibleDescription(Q(rows[i].strValue));
    }
    m_wndProfile.setAccessibleDescription(ProfileDescription(m_figures));
    m_wndHistogram.setAccessibleDescription(HistogramDescription(m_figures.histogram));
    const std::vector<double>& amplitude = m_figures.spectrum.amplitude;
    // Element 0 is left out of the peak search, so a spectrum needs at least two bins.
    if (amplitude.size() < 2) {
        m_wndSpectrum.setAccessibleDescription(QStringLiteral("Too few lines for a spectrum"));
    } else {
        const auto itPeak = std::max_element(amplitude.begin() + 1, amplitude.end());
        // The peak's frequency is its index × HzPerBin. For example, index 5 with 1,000 lines at a
        // 2,000 Hz line rate gives 5 × 2 = 10.0 Hz, shown with one decimal, or with four decimals
        // in cycles per line.
        const double dAt = static_cast<double>(itPeak - amplitude.begin()) * HzPerBin();
        m_wndSpectrum.setAccessibleDescription(
            Q("Strongest at " + FixedText(dAt, m_dLineRate > 0 ? 1 : 4) +
              (m_dLineRate > 0 ? " Hz: " : " cycles per line: ") + FixedText(*itPeak, 3) +
              " DN"));
    }
}

void CPixelStatsWindow::ShowReferences() {
    const auto said = [](const PixelReference& reference) {
        return reference.Empty() ? std::string("none")
                                 : GroupedNumber(reference.nLines) + " lines";
    };
    const QString text =
        Q("References: dark " + said(m_references.dark) + ", flat " + said(m_references.flat));
    m_lblReferences.setText(text);
    m_lblReferences.setAccessibleDescription(text);
    const bool bAny = !m_references.dark.Empty() || !m_references.flat.Empty();
    m_chkCorrected.setEnabled(bAny);
    // Unticking emits toggled, whose connection calls SendCorrection. The else branch keeps the
    // correction from being sent twice.
    if (!bAny && m_chkCorrected.isChecked())
        m_chkCorrected.setChecked(false); // says so to the view
    else
        SendCorrection();
}

std::shared_ptr<const LineCorrection> CPixelStatsWindow::Correction() const {
    if (m_references.dark.Empty() && m_references.flat.Empty())
        return nullptr;
    // Each call builds a new correction from the current references, shared as const among its
    // receivers.
    return std::make_shared<const LineCorrection>(MakeLineCorrection(m_references));
}

void CPixelStatsWindow::SendCorrection() {
    if (m_onCorrection)
        m_onCorrection(m_chkCorrected.isChecked() ? Correction() : nullptr);
}

void CPixelStatsWindow::OnCursor(int nPixel) {
    const std::string strReading = CursorReading(m_figures, nPixel);
    const QString text = strReading.empty()
                             ? QStringLiteral("Point at the profile for a pixel's figures")
                             : Q(strReading);
    m_lblCursor.setText(text);
    m_lblCursor.setAccessibleDescription(text);
}

double CPixelStatsWindow::HzPerBin() const {
    const int nLines = m_figures.spectrum.nLines;
    // With no lines the spacing is 0 rather than a division by zero, which puts the peak at 0.
    if (nLines <= 0)
        return 0;
    // Without a line rate this is 1/nLines cycles per line for each bin. For example, 1,000 lines
    // give 0.001.
    return (m_dLineRate > 0 ? m_dLineRate : 1.0) / nLines;
}

void CPixelStatsWindow::OnCopy() {
    // Tabs as separators let the text paste into a spreadsheet as columns.
    QGuiApplication::clipboard()->setText(Q(FiguresTable(m_figures, '\t')));
}

QImage CPixelStatsWindow::PlotsImage() const {
    // The three renders together cover the whole 1200 by 700 image: 1200×400 on top and two
    // 600×300 below.
    QImage image(kImageWidth, kProfileHeight + kLowerHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.drawImage(0, 0, m_wndProfile.Render(kImageWidth, kProfileHeight));
    const QImage histogram = m_wndHistogram.Render(kImageWidth / 2, kLowerHeight);
    painter.drawImage(0, kProfileHeight, histogram);
    painter.drawImage(kImageWidth / 2, kProfileHeight,
                      m_wndSpectrum.Render(kImageWidth / 2, kLowerHeight));
    return image;
}

// The figures and per-pixel table to NAME.csv, the plots beside it to NAME.png.
void CPixelStatsWindow::OnSave() {
    // Qt's own dialog: the same on every desktop, and reachable by tests.
    QFileDialog dialog(this, QStringLiteral("Save Pixel Statistics"));
    dialog.setAccessibleName(QStringLiteral("Save Pixel Statistics"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("CSV files (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString strCsv = dialog.selectedFiles().front();
    // The PNG name replaces a .csv ending of any case, or is appended when there is none. For
    // example, "run.CSV" becomes "run.png" and "run" becomes "run.png".
    const QString strPng =
        (strCsv.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ? strCsv.chopped(4) : strCsv) +
        QStringLiteral(".png");
    QByteArray png;
    QBuffer buffer(&png);
    std::string strReason;
    QString strError;
    // The steps stop at the first failure. The CSV is written first, so a failure with the PNG
    // still leaves the CSV on disk. The image is encoded into memory before it is written.
    if (!WriteWholeFile(QFile::encodeName(strCsv).toStdString(), FiguresTable(m_figures, ','),
                        strReason))
        strError = QStringLiteral("Cannot write %1: %2").arg(strCsv, Q(strReason));
    else if (!buffer.open(QIODevice::WriteOnly) || !PlotsImage().save(&buffer, "PNG"))
        strError = QStringLiteral("Cannot draw the plots for %1.").arg(strPng);
    else if (!WriteWholeFile(
                 QFile::encodeName(strPng).toStdString(),
                 std::string_view(png.constData(), static_cast<std::size_t>(png.size())),
                 strReason))
        strError = QStringLiteral("Cannot write the plots to %1: %2").arg(strPng, Q(strReason));
    // Whichever step failed, the operator sees one warning that names the file involved.
    if (!strError.isEmpty())
        QMessageBox::warning(this, QStringLiteral("Pixel Statistics"), strError);
}
