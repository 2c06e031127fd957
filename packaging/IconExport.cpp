// Makes the desktop's icons from the program's own: the 16 and 32 pixel
// pictures as drawn, the sizes between and above scaled from them (whole
// multiples pixel for pixel, so that they stay sharp), and an SVG that draws
// the 32 pixel picture square by square.
//   vz_icon_export ICON32.png ICON16.png OUTPUT_FOLDER NAME
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextStream>

#include <cstdio>

namespace {

// Each size gets OUTPUT_FOLDER/NxN/apps/NAME.png.
constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The 16 pixel size uses the drawn picture unchanged. Sizes of 32, 64, 128 and 256 use
// nearest-neighbour scaling, so each source pixel becomes an exact 1, 2, 4 or 8 pixel square.
// Sizes of 22, 24 and 48 are not whole multiples and are smooth-scaled from the 32 pixel picture.
QImage Scaled(const QImage& icon32, const QImage& icon16, int nSize) {
    if (nSize == 16)
        return icon16;
    const bool bWholeMultiple = nSize % 32 == 0;
    return icon32.scaled(nSize, nSize, Qt::IgnoreAspectRatio,
                         bWholeMultiple ? Qt::FastTransformation : Qt::SmoothTransformation);
}

// One rectangle per run of equal pixels along a row.
QString PixelSvg(const QImage& image) {
    QString strSvg;
    QTextStream svg(&strSvg);
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << image.width() << "\" height=\""
        << image.height() << "\" viewBox=\"0 0 " << image.width() << ' ' << image.height()
        << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width();) {
            const QRgb pixel = image.pixel(x, y);
            // Extends the run while pixels compare equal, colour and alpha alike. A row A A A B
            // gives a rectangle at x 0 with width 3, then one at x 3 with width 1.
            int nEnd = x + 1;
            while (nEnd < image.width() && image.pixel(nEnd, y) == pixel)
                ++nEnd;
            // Fully transparent runs write no rectangle at all.
            if (qAlpha(pixel) != 0) {
                svg << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << nEnd - x
                    << "\" height=\"1\" fill=\"" << QColor(pixel).name() << '"';
                if (qAlpha(pixel) != 255)
                    svg << " fill-opacity=\"" << QString::number(qAlpha(pixel) / 255.0, 'f', 3)
                        << '"';
                svg << "/>\n";
            }
            x = nEnd;
        }
    svg << "</svg>\n";
    return strSvg;
}

// Makes the folder first; a write shorter than the content counts as a failure.
bool Write(const QString& strFolder, const QString& strFile, const QByteArray& content) {
    QFile file(strFolder + '/' + strFile);
    return QDir().mkpath(strFolder) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size();
}

} // namespace

// Returns 2 on wrong arguments, 1 on a bad picture or a failed write, and 0 once every file is
// written.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: vz_icon_export ICON32.png ICON16.png OUTPUT_FOLDER NAME\n");
        return 2;
    }
    // Converting to ARGB32 gives pixel() an alpha channel to report. A file that cannot be loaded
    // becomes a null image of size 0x0, which the size check below refuses.
    const QImage icon32 =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_ARGB32);
    const QImage icon16 =
        QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_ARGB32);
    const QString strOutput = QString::fromLocal8Bit(argv[3]);
    const QString strName = QString::fromLocal8Bit(argv[4]);
    if (icon32.size() != QSize(32, 32) || icon16.size() != QSize(16, 16)) {
        std::fprintf(stderr, "vz_icon_export: the pictures must be 32 and 16 pixels square\n");
        return 1;
    }
    for (const int nSize : kSizes) {
        // The second arg fills both %2 marks, so for size 48 this gives OUTPUT/48x48/apps.
        const QString strFolder = QStringLiteral("%1/%2x%2/apps").arg(strOutput).arg(nSize);
        if (!QDir().mkpath(strFolder) ||
            !Scaled(icon32, icon16, nSize).save(strFolder + '/' + strName + ".png")) {
            std::fprintf(stderr, "vz_icon_export: cannot write the %d pixel icon\n", nSize);
            return 1;
        }
    }
    // The SVG is drawn from the 32 pixel picture and goes under scalable/apps.
    if (!Write(strOutput + QStringLiteral("/scalable/apps"), strName + ".svg",
               PixelSvg(icon32).toUtf8())) {
        std::fprintf(stderr, "vz_icon_export: cannot write the SVG icon\n");
        return 1;
    }
    return 0;
}
