// Streams, the reader and writer of binary properties, and the picture and image-list payloads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "form_test_data.h"
#include "vcl/resource/PictureStreams.h"
#include "vcl/Streams.h"

using namespace formdata;

namespace {

TEST(MemoryStream, ReadsWhatIsLeftAndWritesPastTheEndWithZeroFill) {
    TMemoryStream s;
    EXPECT_EQ(s.Write("abc", 3), 3);
    EXPECT_EQ(s.Position(), 3);
    // Moving past the end does not grow the stream by itself. The write at 5 does, and fills
    // offsets 3 and 4 with zeros, giving six bytes.
    s.SetPosition(5);
    EXPECT_EQ(s.Write("z", 1), 1);
    EXPECT_EQ(s.Bytes(), (Bytes{'a', 'b', 'c', 0, 0, 'z'}));

    s.SetPosition(4);
    char buf[8] = {};
    // From position 4 of 6 the two remaining bytes are a zero and 'z', so 'z' lands in buf[1].
    EXPECT_EQ(s.Read(buf, 8), 2);  // only what is left
    EXPECT_EQ(buf[1], 'z');
    EXPECT_EQ(s.Read(buf, 8), 0);
    // A position far past the end is allowed. Reading there gives 0 rather than an error, as does
    // a negative count, while a negative position becomes 0.
    s.SetPosition(100);
    EXPECT_EQ(s.Read(buf, 1), 0);
    EXPECT_EQ(s.Read(buf, -1), 0);
    s.SetPosition(-3);
    EXPECT_EQ(s.Position(), 0);
}

TEST(MemoryStream, ReadBufferRaisesOnAShortRead) {
    TMemoryStream s(Bytes{1, 2, 3});
    std::uint8_t buf[4];
    // Written out instead of EXPECT_THROW so that the message can be checked too.
    try {
        s.ReadBuffer(buf, 4);
        FAIL() << "a short read passed";
    } catch (const EReadError& e) {
        EXPECT_STREQ(e.what(), "Erreur de lecture du flux");
    }
    // Starts again from 0, so the result does not depend on where the failed read left the
    // position.
    s.SetPosition(0);
    EXPECT_NO_THROW(s.ReadBuffer(buf, 3));
    // The position is now at the end, where a request for zero bytes must still succeed.
    EXPECT_NO_THROW(s.ReadBuffer(buf, 0));
}

TEST(MemoryStream, Int32IsLittleEndianAndSigned) {
    TMemoryStream s;
    WriteInt32(s, 800);
    WriteInt32(s, -2);
    // 800 is 0x0320, stored as 20 03 00 00; -2 is 0xFFFFFFFE, stored low byte first.
    EXPECT_EQ(s.Bytes(), (Bytes{0x20, 0x03, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    s.SetPosition(0);
    EXPECT_EQ(ReadInt32(s), 800);
    EXPECT_EQ(ReadInt32(s), -2);
    // Both values have been consumed, so nothing is left for a third.
    EXPECT_THROW(ReadInt32(s), EReadError);
}

TEST(MemoryStream, ReadBytesChecksTheCountBeforeAllocating) {
    TMemoryStream s(Bytes{1, 2, 3, 4});
    s.SetPosition(1);
    EXPECT_EQ(ReadBytes(s, 2), (Bytes{2, 3}));
    // One byte is left at position 3, so 2 is the smallest count that is too large. The 64-bit
    // type keeps 2^40 intact; a check made only after allocating would first ask for a terabyte.
    for (std::int64_t count : {std::int64_t{-1}, std::int64_t{2}, std::int64_t{1} << 40}) {
        s.SetPosition(3);
        EXPECT_THROW(ReadBytes(s, count), EReadError) << count;
    }
}

// A component with two binary properties: one read and written back, one never stored.
class TwoBlobs : public TPersistent {
public:
    Bytes first;
    // -1 means that the read callback has not run.
    std::int64_t sizeSeen = -1, positionSeen = -1;
    int reads = 0;
    void DefineProperties(TFiler& filer) override {
        filer.DefineBinaryProperty(
            "Blob",
            [this](TStream& s) {
                ++reads;
                sizeSeen = s.Size();
                positionSeen = s.Position();
                // Takes the stream's size as the length, which works only because the reader gives
                // each payload a stream of its own.
                first = ReadBytes(s, s.Size());
            },
            [this](TStream& s) {
                // The writer must likewise start a property with an empty stream, not append to a
                // shared one.
                EXPECT_EQ(s.Size(), 0);
                s.WriteBuffer(first.data(), static_cast<int>(first.size()));
            },
            true);
        // The false flag says there is nothing to store, so the writer must skip the callback. The
        // null read callback is harmless as long as no payload named "Empty" is added to the
        // reader.
        filer.DefineBinaryProperty("Empty", nullptr, [](TStream&) { ADD_FAILURE() << "written without data"; }, false);
    }
};

TEST(Filers, ReaderHandsEachPayloadOnceMatchingNamesWithoutCase) {
    TReader reader;
    // The last argument is the line of the property in the resource, kept so that a later report
    // can name it.
    reader.AddBinaryProperty("BLOB", {9, 8, 7}, 12);
    reader.AddBinaryProperty("Other", {1}, 13);
    TwoBlobs blobs;
    blobs.DefineProperties(reader);
    blobs.DefineProperties(reader);  // the second definition finds nothing left to read
    EXPECT_EQ(blobs.reads, 1);
    EXPECT_EQ(blobs.first, (Bytes{9, 8, 7}));
    EXPECT_EQ(blobs.sizeSeen, 3);
    EXPECT_EQ(blobs.positionSeen, 0);
    // Nothing defined "Other", so it stays unclaimed with its name and line. ASSERT protects the
    // index below.
    ASSERT_EQ(reader.Unclaimed().size(), 1u);
    EXPECT_EQ(reader.Unclaimed()[0]->Name, "Other");
    EXPECT_EQ(reader.Unclaimed()[0]->Line, 13);
}

TEST(Filers, ReaderKeepsTheFailingPropertyForTheReport) {
    TReader reader;
    // An empty payload makes the four-byte read in the callback fail.
    reader.AddBinaryProperty("Blob", {}, 4);
    class Failing : public TPersistent {
    public:
        void DefineProperties(TFiler& f) override {
            f.DefineBinaryProperty("Blob", [](TStream& s) { ReadInt32(s); }, nullptr, true);
        }
    } failing;
    EXPECT_THROW(failing.DefineProperties(reader), EReadError);
    // Current must still point at the property after the exception has left DefineProperties; that
    // is how a caller learns which line failed.
    ASSERT_NE(reader.Current(), nullptr);
    EXPECT_EQ(reader.Current()->Line, 4);
}

TEST(Filers, WriterCollectsOnlyPropertiesWithData) {
    TwoBlobs blobs;
    blobs.first = {1, 2, 3, 4};
    TWriter writer;
    auto written = writer.WriteComponentBinaryProperties(blobs);
    // "Empty" must not appear, not even with an empty value.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written["Blob"], (Bytes{1, 2, 3, 4}));
}

// ---- Pictures ----

QImage twoByOne() {
    // Red on the left and blue on the right, so swapped channels or mirrored pixels would change
    // the values the tests read.
    QImage image(2, 1, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 0, 255));
    return image;
}

TEST(PictureData, ReadsBitmapsAndIcons) {
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };

    TMemoryStream bitmap(pictureData("TBitmap", encoded(twoByOne(), "BMP")));
    ReadPictureData(picture, bitmap);
    ASSERT_NE(dynamic_cast<TBitmap*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Graphic()->Image().size(), QSize(2, 1));
    EXPECT_EQ(picture.Graphic()->Image().pixel(1, 0) & 0xFFFFFF, 0x0000FFu);

    TMemoryStream icon(pictureData("TIcon", encoded(twoByOne().convertToFormat(QImage::Format_ARGB32), "ICO")));
    // Reads into the same picture, so the icon has to replace the bitmap.
    ReadPictureData(picture, icon);
    ASSERT_NE(dynamic_cast<TIcon*>(picture.Graphic()), nullptr);
    EXPECT_EQ(picture.Graphic()->Image().pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    // One notification for each of the two reads.
    EXPECT_EQ(changes, 2);
}

TEST(PictureData, RejectsMalformedPayloadsLeavingThePicture) {
    const Bytes bmpFile = encoded(twoByOne(), "BMP");
    // The payload starts with the length of the class name, 7 for "TBitmap", then the name, a
    // 32-bit size and the file. Here the size claims far more than follows.
    Bytes sizeTooLarge{7};
    append(sizeTooLarge, text("TBitmap"));
    append(sizeTooLarge, le32(0x7FFFFFFF));
    append(sizeTooLarge, bmpFile);
    Bytes trailing = pictureData("TBitmap", bmpFile);
    // One byte too many is refused as well: the size must match the rest of the data exactly.
    trailing.push_back(0);
    // Announces 20 characters of class name but supplies four.
    Bytes nameCut{20};
    append(nameCut, text("TBit"));

    const struct {
        const char* label;
        Bytes payload;
        const char* message;
    } cases[] = {
        {"empty", {}, "Erreur de lecture du flux"},
        {"class name cut short", nameCut, "Erreur de lecture du flux"},
        {"unknown class", pictureData("TMetafile", bmpFile), "classe d'image inconnue « TMetafile »"},
        {"size beyond the data", sizeTooLarge, "taille de bitmap incorrecte"},
        {"bytes after the bitmap", trailing, "taille de bitmap incorrecte"},
        {"not a BMP", pictureData("TBitmap", text("BMnot really")), "image illisible (TBitmap)"},
        {"empty icon", pictureData("TIcon", {}), "image illisible (TIcon)"},
    };
    for (const auto& c : cases) {
        // Starts without a graphic, so a null graphic afterwards shows that nothing was installed
        // before the error.
        TPicture picture;
        TMemoryStream s(c.payload);
        try {
            ReadPictureData(picture, s);
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.label << ": " << e.what();
        }
        EXPECT_EQ(picture.Graphic(), nullptr) << c.label;
    }
}

// Two 2 x 2 frames side by side in a 16-bit bitmap; the mask makes the top-left pixel of
// frame 0 and the bottom-right one of frame 1 transparent.
Bytes twoFrameList() {
    // 0x7C00 is full red and 0x03E0 full green with five bits per component, so a frame cut at the
    // wrong column would show the other colour.
    const Bytes images = bmp16(4, 2, {0x7C00, 0x7C00, 0x03E0, 0x03E0,  //
                                      0x7C00, 0x7C00, 0x03E0, 0x03E0});
    const Bytes mask = bmpMask(4, 2, {true, false, false, false,  //
                                      false, false, false, true});
    return imageListData(2, 2, 2, images, mask);
}

TEST(ImageListData, SplitsFramesAndClearsAlphaWhereTheMaskIsWhite) {
    TImageList list(nullptr);
    list.Add(QImage(5, 5, QImage::Format_ARGB32));  // replaced by the stream's images
    TMemoryStream s(twoFrameList());
    ReadImageListBitmap(list, s);
    // ASSERT, because both frames are fetched by index below.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Width, 2);
    EXPECT_EQ(list.Height, 2);
    TIcon frame0, frame1;
    list.GetIcon(0, &frame0);
    list.GetIcon(1, &frame1);
    EXPECT_EQ(qAlpha(frame0.Image().pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(frame0.Image().pixel(1, 1)), 255);
    // 5-bit components widen to 248, not 255.
    EXPECT_EQ(frame0.Image().pixel(1, 1), qRgba(248, 0, 0, 255));
    EXPECT_EQ(frame1.Image().pixel(0, 0), qRgba(0, 248, 0, 255));
    EXPECT_EQ(qAlpha(frame1.Image().pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(frame1.Image().pixel(1, 1)), 0);
}

TEST(ImageListData, RejectsMalformedStreamsLeavingTheList) {
    const Bytes images = bmp16(4, 2, std::vector<std::uint16_t>(8, 0x001F));
    const Bytes mask = bmpMask(4, 2, std::vector<bool>(8, false));
    const Bytes smallMask = bmpMask(2, 2, std::vector<bool>(4, false));
    Bytes badMagic = imageListData(2, 2, 2, images, mask);
    badMagic[0] = 'X';
    const Bytes complete = twoFrameList();
    // A valid start with one 2 x 2 frame, followed by an image size close to the 32-bit maximum
    // and no data.
    Bytes hugeSize = text("LSIL");
    for (int v : {1, 2, 2, 0x7FFFFFF0}) append(hugeSize, le32(v));

    // The numbers after the magic are count, width and height. The bitmap is 4 x 2, so three
    // frames of width 2 would need 6 columns, and frames of height 3 would need a third row.
    const struct {
        const char* label;
        Bytes payload;
    } cases[] = {
        {"bad magic", badMagic},
        {"negative count", imageListData(-1, 2, 2, images, mask)},
        {"zero width", imageListData(2, 0, 2, images, mask)},
        {"more frames than the bitmap holds", imageListData(3, 2, 2, images, mask)},
        {"frames taller than the bitmap", imageListData(2, 2, 3, images, mask)},
        {"mask of another size", imageListData(2, 2, 2, images, smallMask)},
        {"unreadable images", imageListData(1, 2, 2, text("garbage"), mask)},
        {"size field beyond the data", hugeSize},
        {"cut short", Bytes(complete.begin(), complete.end() - 1)},
    };
    for (const auto& c : cases) {
        TImageList list(nullptr);
        // One frame is present beforehand, so a count of 1 afterwards shows that the list was
        // neither cleared nor extended before the error was found.
        list.Add(QImage(2, 2, QImage::Format_ARGB32));
        TMemoryStream s(c.payload);
        EXPECT_THROW(ReadImageListBitmap(list, s), EReadError) << c.label;
        EXPECT_EQ(list.Count(), 1) << c.label;
    }
}

}  // namespace
