// The spectrum of the line means: the newest power of two of them, their mean
// taken off, a periodic Hann window w_t = (1 - cos(2 pi t / N)) / 2, a radix-2
// FFT, and the single-sided amplitude A_k = 2 |X_k| / sum(w) (A_0 and A_N/2
// without the 2), so that a sine of amplitude a centred on a bin reads a.
#include "PixelFigures.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace {

constexpr int kFewestLines = 8;

// In-place iterative radix-2 transform, X_k = sum_t x_t exp(-2 pi i k t / N).
void Fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double dAngle = -2 * std::numbers::pi / static_cast<double>(len);
        const std::complex<double> step(std::cos(dAngle), std::sin(dAngle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1, 0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = x[i + k];
                const std::complex<double> v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

} // namespace

LineSpectrum ComputeLineSpectrum(const std::vector<float>& lineMeans) {
    LineSpectrum spectrum;
    std::size_t n = 1;
    while (n * 2 <= lineMeans.size())
        n *= 2;
    if (n < kFewestLines)
        return spectrum;

    const std::size_t nFirst = lineMeans.size() - n;
    double dMean = 0;
    for (std::size_t t = 0; t < n; ++t)
        dMean += lineMeans[nFirst + t];
    dMean /= static_cast<double>(n);

    std::vector<std::complex<double>> x(n);
    double dWindowSum = 0;
    for (std::size_t t = 0; t < n; ++t) {
        const double w =
            0.5 *
            (1 - std::cos(2 * std::numbers::pi * static_cast<double>(t) / static_cast<double>(n)));
        dWindowSum += w;
        x[t] = (lineMeans[nFirst + t] - dMean) * w;
    }
    Fft(x);

    spectrum.nLines = static_cast<int>(n);
    spectrum.amplitude.resize(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k) {
        const double dScale = (k == 0 || k == n / 2) ? 1.0 : 2.0;
        spectrum.amplitude[k] = dScale * std::abs(x[k]) / dWindowSum;
    }
    return spectrum;
}
