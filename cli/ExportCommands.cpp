// export-png and export-csv: lines of recordings as the display draws them, or
// one line's samples.
#include "AcquisitionBuffers.h"
#include "CliCommands.h"
#include "CliJson.h"
#include "DisplayColours.h"
#include "EscapedText.h"
#include "LineCollector.h"
#include "LineImage.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <cctype>
#include <ostream>

namespace {

// The most rows one picture takes; it is also the cap LineRangeOptions puts on --count.
constexpr uint64_t kMaxPngLines = 65536;

// The panel's brightness 1, 2, 4 ... 256 as its step 0 to 8.
std::optional<int> BrightnessStep(const CliCommand& command, std::string& strError) {
    // With no --brightness the step is 0, brightness 1.
    if (!command.Has("--brightness"))
        return 0;
    const auto n = ParseDecimal(command.Option("--brightness"));
    // The step is the k with 1 << k equal to the value: 64 gives 6. Text that is not a number
    // gives no n, so the loop does not run and the error follows.
    for (int k = 0; n && k <= 8; ++k)
        if (*n == (1 << k))
            return k;
    strError = "--brightness must be 1, 2, 4, 8, 16, 32, 64, 128 or 256, not \"" +
               command.Option("--brightness") + "\"";
    return std::nullopt;
}

// Holds the defaults that stand when an option is not given.
struct PngRequest {
    uint64_t nFirst = 1;
    std::optional<uint64_t> nCount; // nothing: to the end
    int nStep = 0;                  // brightness, 8-bit pictures only
    int nDepth = 8;
    std::string strWidth = "auto";
    std::string strOutput;
};

// The end is compared in lower case, so "OUT.PNG" is accepted.
bool EndsWithPng(const std::string& strName) {
    if (strName.size() < 4)
        return false;
    std::string strEnd = strName.substr(strName.size() - 4);
    for (char& c : strEnd)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return strEnd == ".png";
}

std::optional<PngRequest> ParsePngRequest(const CliCommand& command, std::string& strError) {
    PngRequest r;
    const auto lines = LineRangeOptions(command, kMaxPngLines, strError);
    if (!lines)
        return std::nullopt;
    r.nFirst = lines->nFirst;
    r.nCount = lines->nCount;
    if (command.Has("--depth")) {
        const std::string& strDepth = command.Option("--depth");
        // Only the exact texts pass, so std::stoi below cannot throw.
        if (strDepth != "8" && strDepth != "16") {
            strError = "--depth must be 8 or 16, not \"" + strDepth + "\"";
            return std::nullopt;
        }
        r.nDepth = std::stoi(strDepth);
    }
    // Refused even for --brightness 1, because 16-bit rows are copied without any brightness step.
    if (r.nDepth == 16 && command.Has("--brightness")) {
        strError = "--brightness is for 8-bit pictures; --depth 16 keeps the samples as recorded";
        return std::nullopt;
    }
    const auto nStep = BrightnessStep(command, strError);
    if (!nStep)
        return std::nullopt;
    r.nStep = *nStep;
    if (command.Has("--width"))
        r.strWidth = command.Option("--width");
    // Only the exact texts pass, so the std::stoi on the width later gets "256" or "512".
    if (r.strWidth != "auto" && r.strWidth != "256" && r.strWidth != "512") {
        strError = "--width must be auto, 256 or 512, not \"" + r.strWidth + "\"";
        return std::nullopt;
    }
    if (!command.Has("--output")) {
        strError = "export-png needs --output FILE.png";
        return std::nullopt;
    }
    r.strOutput = command.Option("--output");
    if (!EndsWithPng(r.strOutput)) {
        strError =
            "export-png writes PNG only: --output must end in .png, not \"" + r.strOutput + "\"";
        return std::nullopt;
    }
    // The recording is checked last, so option errors are reported first.
    if (command.operands.empty()) {
        strError = kNoRecordingGiven;
        return std::nullopt;
    }
    return r;
}

// The lines as stored, one row each: up to 512 samples and the full length.
struct CollectedRows {
    // Each row is padded to LINE_SLOT_SAMPLES, so row y starts at y * LINE_SLOT_SAMPLES.
    std::vector<uint16_t> samples; // LINE_SLOT_SAMPLES per row
    std::vector<int> stored;
    // The longest full length, nLength, not the stored count; it decides the automatic width.
    int nLongest = 0;
};

// One row per line, 512 wide: 8-bit greys as the display draws them, or the
// samples themselves at 16 bits; white where a line has ended.
QImage DrawRows(const CollectedRows& rows, const PngRequest& r) {
    const int nRows = static_cast<int>(rows.stored.size());
    // Always IMAGE_SAMPLES wide; RunExportPng crops it to the chosen width afterwards.
    QImage image(IMAGE_SAMPLES, nRows,
                 r.nDepth == 16 ? QImage::Format_Grayscale16 : QImage::Format_RGB32);
    for (int y = 0; y < nRows; ++y) {
        const uint16_t* pSamples =
            rows.samples.data() + static_cast<std::size_t>(y) * LINE_SLOT_SAMPLES;
        const int nStored = rows.stored[static_cast<std::size_t>(y)];
        if (r.nDepth == 16) {
            auto* pRow = reinterpret_cast<uint16_t*>(image.scanLine(y));
            std::copy(pSamples, pSamples + nStored, pRow);
            // 0xFFFF is white in a 16-bit grey picture.
            std::fill(pRow + nStored, pRow + IMAGE_SAMPLES, uint16_t{0xFFFF});
        } else {
            auto* pRow = reinterpret_cast<uint32_t*>(image.scanLine(y));
            LineGreys(pRow, pSamples, nStored, r.nStep);
            std::fill(pRow + nStored, pRow + IMAGE_SAMPLES, DISPLAY_WHITE);
        }
    }
    return image;
}

} // namespace

int RunExportPng(const CliCommand& command, CliIo& io) {
    std::string strError;
    const std::optional<PngRequest> request = ParsePngRequest(command, strError);
    if (!request)
        return Fail(io, strError, EXIT_USAGE);
    const PngRequest& r = *request;

    CRecordingStream stream;
    if (!stream.Open(command.operands, strError))
        return Fail(io, strError);
    // Without --count one line more than a picture holds tells a recording too long.
    const uint64_t nAsked = r.nCount.value_or(kMaxPngLines + 1);
    CollectedRows rows;
    const std::optional<uint64_t> nFramed = CollectLines(
        stream, r.nFirst, nAsked,
        [&rows](const StoredLine& line) {
            rows.samples.insert(rows.samples.end(), line.pSamples, line.pSamples + line.nStored);
            // Pads the row with zeros to the slot size so rows keep a fixed stride.
            rows.samples.resize(rows.samples.size() + LINE_SLOT_SAMPLES - line.nStored);
            rows.stored.push_back(line.nStored);
            rows.nLongest = std::max(rows.nLongest, line.nLength);
        },
        strError);
    if (!nFramed)
        return Fail(io, strError);
    // No rows means --first lies past the last framed line.
    if (rows.stored.empty())
        return Fail(io, BeyondTheEnd(*nFramed, r.nFirst));
    // Only reachable without --count, since LineRangeOptions caps --count at kMaxPngLines.
    if (rows.stored.size() > kMaxPngLines)
        return Fail(io, "lines " + std::to_string(r.nFirst) +
                            " to the end are more than the 65536 one picture holds: give --count");
    const uint64_t nLines = rows.stored.size();
    const uint64_t nLast = r.nFirst + nLines - 1;
    // Auto picks 512 when any line's full length passes 256: a longest of 300 gives 512, of 200
    // gives 256.
    const int nWidth =
        r.strWidth == "auto" ? (rows.nLongest > 256 ? 512 : 256) : std::stoi(r.strWidth);
    QByteArray png;
    QBuffer buffer(&png);
    // The PNG is encoded into memory first, so the output file is written only once encoding has
    // succeeded.
    if (!buffer.open(QIODevice::WriteOnly) ||
        !DrawRows(rows, r).copy(0, 0, nWidth, static_cast<int>(nLines)).save(&buffer, "PNG"))
        return Fail(io, "cannot make the picture for " + r.strOutput);
    if (std::string strReason; !WriteWholeFile(
            r.strOutput, std::string_view(png.constData(), static_cast<std::size_t>(png.size())),
            strReason))
        return Fail(io, "cannot write " + r.strOutput + ": " + strReason);
    if (command.bJson) {
        io.out << CJsonObject()
                      .Add("output", r.strOutput)
                      .Add("first", r.nFirst)
                      .Add("lines", nLines)
                      .Add("width", nWidth)
                      .Add("depth", r.nDepth)
                      .Text()
               << "\n";
        return EXIT_OK;
    }
    io.out << "wrote " << EscapedControls(r.strOutput) << ": lines " << r.nFirst << " to " << nLast
           << ", " << nWidth << " x " << nLines << " pixels, " << r.nDepth << "-bit grey";
    // The end is mentioned only when --count was given and fewer lines came back.
    if (r.nCount && nLines < *r.nCount)
        io.out << " (the recording ends at line " << nLast << ")";
    io.out << "\n";
    return EXIT_OK;
}

int RunExportCsv(const CliCommand& command, CliIo& io) {
    std::string strError;
    // --line has no default, so it must be given and lie from 1 to MAX_LINE_NUMBER.
    const auto nLine = RangeOption(command, "--line", 1, MAX_LINE_NUMBER, strError);
    if (!nLine)
        return Fail(io, strError, EXIT_USAGE);
    // Without --output the CSV goes to io.out, where it would mix with the JSON object.
    if (command.bJson && !command.Has("--output"))
        return Fail(io, "export-csv --json needs --output FILE.csv", EXIT_USAGE);
    if (command.operands.empty())
        return Fail(io, kNoRecordingGiven, EXIT_USAGE);

    CRecordingStream stream;
    if (!stream.Open(command.operands, strError))
        return Fail(io, strError);
    std::string strCsv;
    StoredLine found;
    const std::optional<uint64_t> nFramed = CollectLines(
        stream, static_cast<uint64_t>(*nLine), 1,
        [&](const StoredLine& line) {
            found = line;
            strCsv = "index,value_dn\n";
            for (int i = 0; i < line.nStored; ++i)
                strCsv += std::to_string(i) + "," + std::to_string(line.pSamples[i]) + "\n";
        },
        strError);
    if (!nFramed)
        return Fail(io, strError);
    // A recording that framed fewer lines than --line has no such line, and strCsv was never
    // filled.
    if (*nFramed < static_cast<uint64_t>(*nLine))
        return Fail(io, BeyondTheEnd(*nFramed, static_cast<uint64_t>(*nLine)));
    if (!command.Has("--output")) {
        io.out << strCsv;
        return EXIT_OK;
    }
    const std::string strOutput = command.Option("--output");
    if (std::string strReason; !WriteWholeFile(strOutput, strCsv, strReason))
        return Fail(io, "cannot write " + strOutput + ": " + strReason);
    // length and samples_written differ when the line is longer than the samples the program
    // stores for it.
    if (command.bJson)
        io.out << CJsonObject()
                      .Add("output", strOutput)
                      .Add("line", static_cast<uint64_t>(*nLine))
                      .Add("length", found.nLength)
                      .Add("samples_written", found.nStored)
                      .Text()
               << "\n";
    else
        io.out << "wrote " << EscapedControls(strOutput) << ": line " << *nLine << ", "
               << found.nStored << " samples"
               << (found.nLength > found.nStored
                       ? " (the first of " + std::to_string(found.nLength) +
                             ", as the program stores it)"
                       : "")
               << "\n";
    return EXIT_OK;
}
