/*
 * Decodes the binary picture and image list properties of a form resource into graphics. Both
 * readers consume the stream front to back, check and decode everything into locals, and touch the
 * target only at the end, so an error on the way leaves it unchanged. Image bytes go through one
 * decoder, which turns unreadable data into EReadError.
 */
#include "vcl/resource/PictureStreams.h"

#include <memory>

#include "vcl/NameCompare.h"

namespace {

QImage decodeImage(const std::vector<std::uint8_t>& bytes, const char* format, const char* what) {
    QImage image;
    // Empty input leaves the image null, so it raises the same error as undecodable data.
    if (!bytes.empty()) image = QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), format);
    if (image.isNull()) throw EReadError(std::string("image illisible (") + what + ")");
    return image;
}

std::int64_t remaining(const TStream& stream) { return stream.Size() - stream.Position(); }

}  // namespace

void ReadPictureData(TPicture& picture, TStream& stream) {
    std::uint8_t nameLength = 0;
    stream.ReadBuffer(&nameLength, 1);
    std::vector<std::uint8_t> nameBytes = ReadBytes(stream, nameLength);
    std::string className(nameBytes.begin(), nameBytes.end());

    std::unique_ptr<TGraphic> graphic;
    if (SameName(className, "TBitmap")) {
        std::int32_t size = ReadInt32(stream);
        // The bitmap must fill the stream exactly: a size of 100 with 104 bytes left is refused,
        // as is one with 96 left.
        if (size != remaining(stream)) throw EReadError("taille de bitmap incorrecte : " + std::to_string(size));
        graphic = std::make_unique<TBitmap>();
        graphic->SetImage(decodeImage(ReadBytes(stream, size), "BMP", "TBitmap"));
    } else if (SameName(className, "TIcon")) {
        graphic = std::make_unique<TIcon>();
        graphic->SetImage(decodeImage(ReadBytes(stream, remaining(stream)), "ICO", "TIcon"));
    } else {
        throw EReadError("classe d'image inconnue « " + className + " »");
    }
    picture.SetGraphic(std::move(graphic));
}

void ReadImageListBitmap(TImageList& list, TStream& stream) {
    char magic[4];
    stream.ReadBuffer(magic, 4);
    if (std::string(magic, 4) != "LSIL") throw EReadError("flux de liste d'images invalide");
    std::int32_t count = ReadInt32(stream);
    std::int32_t width = ReadInt32(stream);
    std::int32_t height = ReadInt32(stream);
    if (count < 0 || width <= 0 || height <= 0)
        throw EReadError("liste d'images invalide : " + std::to_string(count) + " images de " + std::to_string(width) +
                         " × " + std::to_string(height));
    std::vector<std::uint8_t> imageBytes = ReadBytes(stream, ReadInt32(stream));
    std::vector<std::uint8_t> maskBytes = ReadBytes(stream, ReadInt32(stream));

    std::vector<QImage> frames;
    // An empty list still has its two blocks read, but they are not decoded; the result is a
    // cleared list with the given dimensions.
    if (count > 0) {
        QImage image = decodeImage(imageBytes, "BMP", "images");
        QImage mask = decodeImage(maskBytes, "BMP", "masque");
        if (mask.size() != image.size()) throw EReadError("le masque n'a pas la taille des images");
        // The product is taken in 64 bits so that a huge count cannot overflow and pass the check.
        if (static_cast<std::int64_t>(count) * width > image.width() || height > image.height())
            throw EReadError("les images ne tiennent pas dans le bitmap");
        for (std::int32_t i = 0; i < count; ++i) {
            // In ARGB32 each pixel is one QRgb with its alpha in the top byte, which the row cast
            // and the masking below rely on.
            QImage frame = image.copy(i * width, 0, width, height).convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < height; ++y) {
                auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
                // The mask covers the whole strip, hence the offset: with width 16, image 2 reads
                // mask columns 32 to 47.
                for (int x = 0; x < width; ++x)
                    if (qGray(mask.pixel(i * width + x, y)) >= 128) line[x] &= 0x00FFFFFFu;
            }
            frames.push_back(frame);
        }
    }
    list.Clear();
    list.Width = width;
    list.Height = height;
    for (const QImage& frame : frames) list.Add(frame);
}
