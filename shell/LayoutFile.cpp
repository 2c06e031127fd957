#include "LayoutFile.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

constexpr char kRootElement[] = "DockingPaneLayouts";

// Padded base64, as written; Qt's decoder alone lets a stray last character pass.
std::optional<QByteArray> DecodeLayout(const QString& strText) {
    const QByteArray text = strText.trimmed().toLatin1();
    if (text.size() % 4 != 0)
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

std::optional<QByteArray> ParseLayoutFile(const QByteArray& document, const QString& strSection) {
    if (document.size() > LAYOUT_FILE_MAX_BYTES)
        return std::nullopt;
    QXmlStreamReader reader(document);
    bool bRootSeen = false;
    std::optional<QByteArray> layout;
    // Read to the end, so that a truncated or otherwise broken document counts as
    // broken even when its section came through whole.
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt; // nothing of ours declares or refers to entities
        case QXmlStreamReader::StartElement:
            if (!bRootSeen) {
                if (reader.name() != QLatin1String(kRootElement))
                    return std::nullopt;
                bRootSeen = true;
            } else if (reader.name() == strSection && !layout) {
                layout = DecodeLayout(
                    reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement));
                if (!layout)
                    return std::nullopt;
            } else {
                reader.skipCurrentElement();
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    return layout;
}

QByteArray FormatLayoutFile(const QByteArray& layout, const QString& strSection) {
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(QLatin1String(kRootElement));
    writer.writeTextElement(strSection, QString::fromLatin1(layout.toBase64()));
    writer.writeEndElement();
    writer.writeEndDocument();
    return document;
}
