// The structures that StatusNotifierItem hosts (org.kde.StatusNotifierItem) and exported-menu
// clients (com.canonical.dbusmenu) read and send, with their D-Bus marshalling, and the pictures
// of an icon as an item carries them.
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusVariant>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace platform {

// One picture, "(iiay)": width, height, and ARGB32 pixels in network byte order.
struct DBusImage {
    qint32 Width = 0;
    qint32 Height = 0;
    QByteArray Pixels;
    bool operator==(const DBusImage&) const = default;
};
using DBusImageList = QList<DBusImage>;  // "a(iiay)"

// An item's tooltip, "(sa(iiay)ss)": an icon's name, pictures, the title and the description.
struct DBusToolTip {
    QString IconName;
    DBusImageList Images;
    QString Title;
    QString Description;
    bool operator==(const DBusToolTip&) const = default;
};

// A node of an exported menu's layout, "(ia{sv}av)": the children go as variants, each holding
// a node.
struct DBusMenuLayout {
    qint32 Id = 0;
    QVariantMap Properties;
    std::vector<DBusMenuLayout> Children;
};

// An entry's properties, "(ia{sv})".
struct DBusMenuItem {
    qint32 Id = 0;
    QVariantMap Properties;
};
using DBusMenuItemList = QList<DBusMenuItem>;

// The names of properties an entry no longer has, "(ias)".
struct DBusMenuItemKeys {
    qint32 Id = 0;
    QStringList Keys;
};
using DBusMenuItemKeysList = QList<DBusMenuItemKeys>;

// Something that happened to an entry in the host, "(isvu)": "clicked", "hovered", "opened",
// "closed".
struct DBusMenuEvent {
    qint32 Id = 0;
    QString EventId;
    QDBusVariant Data;
    quint32 Timestamp = 0;
};
using DBusMenuEventList = QList<DBusMenuEvent>;

// Makes the structures above known to QtDBus. Safe to call more than once.
void RegisterDBusTrayTypes();

// The pictures of `icon` as a StatusNotifierItem carries them (IconPixmap), as Qt's own items do:
// each size the icon has up to 64 pixels, with one of at most 22 and one between 23 and 64
// added where the icon has none, each made square.
DBusImageList DBusImagesOf(const QIcon& icon);
// A picture back as an image (what hosts draw).
QImage ImageOf(const DBusImage& image);

QDBusArgument& operator<<(QDBusArgument& argument, const DBusImage& image);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusImage& image);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusToolTip& tip);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusToolTip& tip);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayout& layout);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayout& layout);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemKeys& keys);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemKeys& keys);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event);

}  // namespace platform

Q_DECLARE_METATYPE(platform::DBusImage)
Q_DECLARE_METATYPE(platform::DBusToolTip)
Q_DECLARE_METATYPE(platform::DBusMenuLayout)
Q_DECLARE_METATYPE(platform::DBusMenuItem)
Q_DECLARE_METATYPE(platform::DBusMenuItemKeys)
Q_DECLARE_METATYPE(platform::DBusMenuEvent)
