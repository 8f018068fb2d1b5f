#include "app/Resources.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <cstdlib>

#include "rtl/SysUtils.h"

extern const unsigned char lignoscope_form_tform1[];
extern const std::size_t lignoscope_form_tform1_size;
extern const unsigned char lignoscope_mainicon[];
extern const std::size_t lignoscope_mainicon_size;

std::string FormResourceText(const std::string& name) {
    if (name != "TFORM1") throw Exception("Ressource introuvable : " + name);
    return std::string(reinterpret_cast<const char*>(lignoscope_form_tform1), lignoscope_form_tform1_size);
}

QImage MainIcon(int size) {
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(lignoscope_mainicon),
                                               static_cast<qsizetype>(lignoscope_mainicon_size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QImage best;
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        QImage img = reader.read();
        if (img.isNull()) continue;
        if (best.isNull() || std::abs(img.width() - size) < std::abs(best.width() - size)) best = img;
    }
    return best.convertToFormat(QImage::Format_ARGB32);
}
