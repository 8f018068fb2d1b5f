/*
 * Builds the tray icon from the pictures that TrayIconAtPanelSizes lays out, and wraps them in an
 * icon engine when a theme name is given. The engine forwards painting and size queries to the
 * wrapped QIcon and answers only the name and key itself, so naming an icon leaves its pixels as
 * they were.
 */
#include "platform/qt/NamedTrayIcon.h"

#include <QIconEngine>
#include <QPixmap>

#include "platform/qt/TrayIconSizes.h"

namespace platform {
namespace {

// Draws the pictures of a plain icon and answers a name of its own.
class NamedIconEngine : public QIconEngine {
public:
    NamedIconEngine(QIcon pictures, QString name) : pictures_(std::move(pictures)), name_(std::move(name)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        pictures_.paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pictures_.actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return pictures_.pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return pictures_.pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return pictures_.availableSizes(mode, state);
    }
    QString key() const override { return QStringLiteral("lignoscope-named"); }
    // QIcon calls this when a shared icon must detach; the caller owns the copy, whose pictures
    // stay implicitly shared.
    QIconEngine* clone() const override { return new NamedIconEngine(pictures_, name_); }
    QString iconName() override { return name_; }
    // Without this, a named icon that wraps no pictures would not report itself as null.
    bool isNull() override { return pictures_.isNull(); }

private:
    QIcon pictures_;
    QString name_;
};

}  // namespace

QIcon NamedTrayIcon(const QImage& picture, const std::vector<QImage>& drawn, const QString& themeName) {
    QIcon pictures = TrayIconAtPanelSizes(picture, drawn);
    if (themeName.isEmpty()) return pictures;
    // The QIcon takes ownership of the engine.
    return QIcon(new NamedIconEngine(std::move(pictures), themeName));
}

}  // namespace platform
