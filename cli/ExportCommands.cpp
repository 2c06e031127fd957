// export-png and export-csv: lines of recordings as the display draws them, or
// one line's samples.
#include "CliCommands.h"
#include "CliJson.h"
#include "DisplayColours.h"
#include "LineCollector.h"
#include "LineImage.h"

#include <QImage>
#include <fstream>
#include <ostream>

namespace {

constexpr uint64_t kMaxPngLines = 65536;

// A number option that must lie in [nMin, nMax].
std::optional<long long> RangeOption(const CliCommand& command, const std::string& strName,
                                     long long nMin, long long nMax, std::string& strError) {
    if (!command.Has(strName)) {
        strError = command.strName + " needs " + strName;
        return std::nullopt;
    }
    const auto n = ParseDecimal(command.Option(strName));
    if (!n || *n < nMin || *n > nMax) {
        strError = strName + " must be a whole number from " + std::to_string(nMin) + " to " +
                   std::to_string(nMax) + ", not \"" + command.Option(strName) + "\"";
        return std::nullopt;
    }
    return n;
}

// The panel's brightness 1, 2, 4 ... 256 as its step 0 to 8.
std::optional<int> BrightnessStep(const CliCommand& command, std::string& strError) {
    if (!command.Has("--brightness"))
        return 0;
    const auto n = ParseDecimal(command.Option("--brightness"));
    for (int k = 0; n && k <= 8; ++k)
        if (*n == (1 << k))
            return k;
    strError = "--brightness must be 1, 2, 4, 8, 16, 32, 64, 128 or 256, not \"" +
               command.Option("--brightness") + "\"";
    return std::nullopt;
}

} // namespace

int RunExportPng(const CliCommand& command, CliIo& io) {
    std::string strError;
    const auto nFirst = RangeOption(command, "--first", 1, 1LL << 40, strError);
    const auto nCount =
        nFirst ? RangeOption(command, "--count", 1, kMaxPngLines, strError) : std::nullopt;
    const auto nStep = nCount ? BrightnessStep(command, strError) : std::nullopt;
    if (!nStep)
        return Fail(io, strError, EXIT_USAGE);
    const std::string strWidth = command.Has("--width") ? command.Option("--width") : "auto";
    if (strWidth != "auto" && strWidth != "256" && strWidth != "512")
        return Fail(io, "--width must be auto, 256 or 512, not \"" + strWidth + "\"", EXIT_USAGE);
    if (!command.Has("--output"))
        return Fail(io, "export-png needs --output FILE.png", EXIT_USAGE);

    CRecordingStream stream;
    if (!stream.Open(command.operands, strError))
        return Fail(io, strError);
    // Drawn 512 wide; "auto" keeps 256 columns when no line is longer.
    QImage image(IMAGE_SAMPLES, static_cast<int>(*nCount), QImage::Format_RGB32);
    int nLongest = 0;
    const bool bCollected = CollectLines(
        stream, static_cast<uint64_t>(*nFirst), static_cast<uint64_t>(*nCount),
        [&](const StoredLine& line) {
            auto* pRow = reinterpret_cast<uint32_t*>(
                image.scanLine(static_cast<int>(line.nNumber - *nFirst)));
            LineGreys(pRow, line.pSamples, line.nStored, *nStep);
            std::fill(pRow + line.nStored, pRow + IMAGE_SAMPLES, DISPLAY_WHITE);
            nLongest = std::max(nLongest, line.nLength);
        },
        strError);
    if (!bCollected)
        return Fail(io, strError);
    const int nWidth = strWidth == "auto" ? (nLongest > 256 ? 512 : 256) : std::stoi(strWidth);
    const std::string strOutput = command.Option("--output");
    if (!image.copy(0, 0, nWidth, image.height()).save(QString::fromStdString(strOutput), "PNG"))
        return Fail(io, "cannot write " + strOutput);
    if (command.bJson)
        io.out << CJsonObject()
                      .Add("output", strOutput)
                      .Add("first", static_cast<uint64_t>(*nFirst))
                      .Add("lines", static_cast<uint64_t>(*nCount))
                      .Add("width", nWidth)
                      .Text()
               << "\n";
    else
        io.out << "wrote " << strOutput << ": lines " << *nFirst << " to " << *nFirst + *nCount - 1
               << ", " << nWidth << " x " << *nCount << " pixels\n";
    return EXIT_OK;
}

int RunExportCsv(const CliCommand& command, CliIo& io) {
    std::string strError;
    const auto nLine = RangeOption(command, "--line", 1, 1LL << 40, strError);
    if (!nLine)
        return Fail(io, strError, EXIT_USAGE);
    if (command.bJson && !command.Has("--output"))
        return Fail(io, "export-csv --json needs --output FILE.csv", EXIT_USAGE);

    CRecordingStream stream;
    if (!stream.Open(command.operands, strError))
        return Fail(io, strError);
    std::string strCsv;
    StoredLine found;
    const bool bCollected = CollectLines(
        stream, static_cast<uint64_t>(*nLine), 1,
        [&](const StoredLine& line) {
            found = line;
            strCsv = "index,value\n";
            for (int i = 0; i < line.nStored; ++i)
                strCsv += std::to_string(i) + "," + std::to_string(line.pSamples[i]) + "\n";
        },
        strError);
    if (!bCollected)
        return Fail(io, strError);
    if (!command.Has("--output")) {
        io.out << strCsv;
        return EXIT_OK;
    }
    const std::string strOutput = command.Option("--output");
    std::ofstream file(strOutput, std::ios::binary);
    file << strCsv;
    file.close();
    if (!file)
        return Fail(io, "cannot write " + strOutput);
    if (command.bJson)
        io.out << CJsonObject()
                      .Add("output", strOutput)
                      .Add("line", static_cast<uint64_t>(*nLine))
                      .Add("length", found.nLength)
                      .Add("samples_written", found.nStored)
                      .Text()
               << "\n";
    else
        io.out << "wrote " << strOutput << ": line " << *nLine << ", " << found.nStored
               << " samples"
               << (found.nLength > found.nStored
                       ? " (the first of " + std::to_string(found.nLength) +
                             ", as the program stores it)"
                       : "")
               << "\n";
    return EXIT_OK;
}
