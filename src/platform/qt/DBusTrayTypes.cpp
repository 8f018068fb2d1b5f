/*
 * Converts the tray's and menu's structures to and from D-Bus arguments, and icons to and from the
 * pixel format sent with them. The stream operators define the wire layout, and
 * RegisterDBusTrayTypes makes them known to Qt, which has to happen before such a value is sent or
 * received. Reading mirrors writing, so the two operators of a type must change together.
 */
#include "platform/qt/DBusTrayTypes.h"

#include <QDBusMetaType>
#include <QPainter>
#include <QPixmap>
#include <QtEndian>
#include <algorithm>

namespace platform {
namespace {

// A D-Bus structure of the fields given, in their order.
template <typename... Fields>
QDBusArgument& WriteStructure(QDBusArgument& argument, const Fields&... fields) {
    // The fold streams the fields from left to right, so the order in which a caller lists them is
    // the order on the wire and decides the signature.
    argument.beginStructure();
    (argument << ... << fields);
    argument.endStructure();
    return argument;
}
// Fields must be listed in the order WriteStructure was given, since a D-Bus structure carries no
// field names. QDBusArgument is read through a const reference; its read position advances all the
// same.
template <typename... Fields>
const QDBusArgument& ReadStructure(const QDBusArgument& argument, Fields&... fields) {
    argument.beginStructure();
    (argument >> ... >> fields);
    argument.endStructure();
    return argument;
}

}  // namespace

// Lists are registered besides their elements because Qt treats each as a type of its own.
void RegisterDBusTrayTypes() {
    qDBusRegisterMetaType<DBusImage>();
    qDBusRegisterMetaType<DBusImageList>();
    qDBusRegisterMetaType<DBusToolTip>();
    qDBusRegisterMetaType<DBusMenuLayout>();
    qDBusRegisterMetaType<DBusMenuItem>();
    qDBusRegisterMetaType<DBusMenuItemList>();
    qDBusRegisterMetaType<DBusMenuItemKeys>();
    qDBusRegisterMetaType<DBusMenuItemKeysList>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<DBusMenuEventList>();
}

DBusImageList DBusImagesOf(const QIcon& icon) {
    DBusImageList images;
    if (icon.isNull()) return images;
    constexpr int kSmall = 22, kLargest = 64;
    QList<QSize> sizes = icon.availableSizes();
    // Drops what is larger than 64 on its longer side, to keep the message small. An icon with
    // sizes 16, 32 and 128 keeps 16 and 32.
    sizes.removeIf([](const QSize& s) { return std::max(s.width(), s.height()) > kLargest; });
    const auto side = [](const QSize& s) { return std::max(s.width(), s.height()); };
    // Makes sure there is one size up to 22 and one above it. An icon with just 48 gains 22. One
    // that lists no sizes gains 22 here and then 64 below, as the added 22 does not count as
    // larger than 22.
    if (std::none_of(sizes.begin(), sizes.end(), [&](const QSize& s) { return side(s) <= kSmall; }))
        sizes.append(QSize(kSmall, kSmall));
    if (std::none_of(sizes.begin(), sizes.end(), [&](const QSize& s) { return side(s) > kSmall; }))
        sizes.append(QSize(kLargest, kLargest));
    images.reserve(sizes.size());
    for (const QSize& size : sizes) {
        // The ratio 1.0 keeps the pixel size from being multiplied on high-density screens. The
        // pixmap can still be smaller than asked for, so the code below uses the image's own
        // dimensions. ARGB32 has four bytes a pixel and colours not premultiplied by alpha.
        QImage image = icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        // Pads to a square with the image centred: 32 by 20 becomes 32 by 32 with 6 transparent
        // rows above and below.
        if (image.width() != image.height()) {
            QImage square(side(image.size()), side(image.size()), QImage::Format_ARGB32);
            square.fill(Qt::transparent);
            QPainter painter(&square);
            painter.drawImage((square.width() - image.width()) / 2, (square.height() - image.height()) / 2, image);
            // Ends the drawing before the assignment, which can then share the pixels; copying a
            // QImage that is still being painted on duplicates them.
            painter.end();
            image = square;
        }
        // The buffer can start uninitialized because the loop fills width * 4 bytes for each row,
        // the whole of it.
        DBusImage out{image.width(), image.height(), QByteArray(image.width() * image.height() * 4, Qt::Uninitialized)};
        // A pixel is a 32-bit number in the machine's byte order, and the wire wants alpha first:
        // 0xFF102030 is stored as FF 10 20 30 on any machine.
        for (int y = 0; y < image.height(); ++y)
            qToBigEndian<quint32>(image.constScanLine(y), image.width(), out.Pixels.data() + y * image.width() * 4);
        images.append(std::move(out));
    }
    return images;
}

QImage ImageOf(const DBusImage& image) {
    // Rejects data whose length does not fit its dimensions, as the loop below would otherwise
    // read past its end. A 2 by 2 image needs exactly 16 bytes. Widening to qsizetype before
    // multiplying keeps large dimensions from overflowing int on 64-bit systems.
    if (image.Width <= 0 || image.Height <= 0 || image.Pixels.size() != qsizetype(image.Width) * image.Height * 4)
        return QImage();
    QImage out(image.Width, image.Height, QImage::Format_ARGB32);
    for (int y = 0; y < image.Height; ++y)
        qFromBigEndian<quint32>(image.Pixels.constData() + y * image.Width * 4, image.Width, out.scanLine(y));
    return out;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusImage& image) { return WriteStructure(argument, image.Width, image.Height, image.Pixels); }

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusImage& image) {
    return ReadStructure(argument, image.Width, image.Height, image.Pixels);
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusToolTip& tip) { return WriteStructure(argument, tip.IconName, tip.Images, tip.Title, tip.Description); }

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusToolTip& tip) {
    return ReadStructure(argument, tip.IconName, tip.Images, tip.Title, tip.Description);
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayout& layout) {
    argument.beginStructure();
    argument << layout.Id << layout.Properties;
    // Children travel as variants because a structure type cannot contain itself in a D-Bus
    // signature. Naming the element type here gives the array its signature "av" even when there
    // are no children, as for a single entry.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayout& child : layout.Children) argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayout& layout) {
    argument.beginStructure();
    argument >> layout.Id >> layout.Properties;
    // The target may already hold children, and the loop appends.
    layout.Children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        DBusMenuLayout node;
        // The variant holds the child still packed as a QDBusArgument, so it is unpacked by this
        // same operator, one level deeper for each generation.
        qvariant_cast<QDBusArgument>(child.variant()) >> node;
        layout.Children.push_back(std::move(node));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item) { return WriteStructure(argument, item.Id, item.Properties); }

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item) {
    return ReadStructure(argument, item.Id, item.Properties);
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& keys) { return WriteStructure(argument, keys.Id, keys.Keys); }

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& keys) {
    return ReadStructure(argument, keys.Id, keys.Keys);
}

// The order has to agree with the "isvu" of the Event and EventGroup methods, whose batch form is
// read through these operators.
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event) { return WriteStructure(argument, event.Id, event.EventId, event.Data, event.Timestamp); }

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event) {
    return ReadStructure(argument, event.Id, event.EventId, event.Data, event.Timestamp);
}

}  // namespace platform
