// vazi-cli inspect's throughput on a recording of test-pattern lines, beside
// a plain read of the same files (both from the page cache: each is run once
// before it is timed).
//   vz_inspect_bench [--megabytes 1024] [--folder DIR]
#include "CliCommands.h"
#include "TestPattern.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 16 MiB (16777216 bytes) per file, the same cut as the recorder's.
constexpr std::size_t kFileBytes = 16u << 20;

// Recording files of 512-sample pattern lines, cut every 16 MiB as the
// recorder cuts them.
std::vector<fs::path> MakeRecording(const fs::path& folder, std::size_t nBytes) {
    std::vector<uint16_t> stream;
    std::vector<uint16_t> line(512);
    std::vector<fs::path> files;
    uint32_t nNumber = 0;
    // Files are added until their total reaches nBytes, so the size is rounded up to whole files.
    // For example, 100 MiB gives 7 files, which is 112 MiB.
    while (files.size() * kFileBytes < nBytes) {
        // Lines are appended until at least one file's worth is buffered, so a line can straddle
        // two files.
        while (stream.size() * 2 < kFileBytes) {
            FillTestPattern(nNumber++, 512, line.data());
            // Each 512-sample line is preceded by the marker pair, making 514 samples per line.
            stream.insert(stream.end(), {0xAAAA, 0x5555});
            stream.insert(stream.end(), line.begin(), line.end());
        }
        files.push_back(folder / ("2026.1.1_0.0.0_" + std::to_string(files.size() + 1) + ".dat"));
        std::ofstream(files.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(stream.data()), kFileBytes);
        // Only the samples just written are dropped, so the next file begins with the rest of the
        // line that was split.
        stream.erase(stream.begin(), stream.begin() + kFileBytes / 2);
    }
    return files;
}

double PlainRead(const std::vector<fs::path>& files) {
    std::vector<char> buffer(4 << 20);
    const auto start = std::chrono::steady_clock::now();
    for (const fs::path& file : files) {
        const int fd = ::open(file.c_str(), O_RDONLY);
        // Reads until end of file or an error, and the data are thrown away; only the time counts.
        while (::read(fd, buffer.data(), buffer.size()) > 0) {
        }
        ::close(fd);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Inspect(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    CliIo io{out, err};
    const auto start = std::chrono::steady_clock::now();
    // Output goes to string streams rather than the console. A failure is only reported, and its
    // time is still returned.
    if (RunCli(args, io, {}) != EXIT_OK)
        std::fprintf(stderr, "inspect failed: %s", err.str().c_str());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv) {
    std::size_t nMegabytes = 1024;
    fs::path parent = fs::temp_directory_path();
    // Options are read in pairs; an unknown option or a trailing one without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--megabytes") == 0)
            nMegabytes = std::stoul(argv[i + 1]);
        else if (std::strcmp(argv[i], "--folder") == 0)
            parent = argv[i + 1];
    }
    // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder.
    std::string strTemplate = (parent / "vz_inspect_bench_XXXXXX").string();
    if (::mkdtemp(strTemplate.data()) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path folder = strTemplate;
    const std::vector<fs::path> files = MakeRecording(folder, nMegabytes << 20);
    // The byte count comes from the files actually written, which may exceed the size asked for.
    const double dBytes = static_cast<double>(files.size() * kFileBytes);

    // This first, untimed run loads the files into the page cache.
    PlainRead(files);
    const double dRead = PlainRead(files);
    const std::vector<std::string> inspect = {"inspect", folder.string()};
    const std::vector<std::string> inspectPattern = {"inspect", folder.string(), "--pattern"};
    // The warm-up for inspect. The --pattern run then reads the same, already cached files, so it
    // needs no warm-up of its own.
    Inspect(inspect);
    const double dInspect = Inspect(inspect);
    const double dInspectPattern = Inspect(inspectPattern);

    std::printf("vazi-cli inspect, %zu recording files of 16 MiB, 512-sample pattern lines\n",
                files.size());
    std::printf("  plain read of the files   %6.2f GB/s\n", dBytes / dRead / 1e9);
    std::printf("  inspect                   %6.2f GB/s  (%.2f x the plain read)\n",
                dBytes / dInspect / 1e9, dRead / dInspect);
    std::printf("  inspect --pattern         %6.2f GB/s  (%.2f x the plain read)\n",
                dBytes / dInspectPattern / 1e9, dRead / dInspectPattern);
    // Removes the recording files and the folder they were made in.
    fs::remove_all(folder);
    return 0;
}
