#include "platform/qt/MessageBoxDialog.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace platform {
namespace {

// Qt centres a parentless dialog allowing for a title bar it only guesses at (with no window
// manager it then sits 20 pixels too high); this one centres itself once it knows its size,
// before it is mapped, so it does not jump.
class CentredMessageBox : public QMessageBox {
protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
};

}  // namespace

std::unique_ptr<QMessageBox> CreateMessageBox(const std::string& title, const std::string& text, DialogType type,
                                              DialogButtons buttons) {
    std::unique_ptr<QMessageBox> box = std::make_unique<CentredMessageBox>();
    box->setWindowTitle(QString::fromStdString(title));
    box->setTextFormat(Qt::PlainText);
    box->setText(QString::fromStdString(text));
    box->setIcon(type == DialogType::Confirmation ? QMessageBox::Question
                 : type == DialogType::Error      ? QMessageBox::Critical
                                                  : QMessageBox::Information);
    // The indicator window keeps itself on top; the box must not end up under it.
    box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (buttons == DialogButtons::YesNo) {
        QPushButton* yes = box->addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
        QPushButton* no = box->addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
        box->setDefaultButton(yes);
        box->setEscapeButton(no);
    } else {
        QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
    }
    return box;
}

int RunMessageBox(QMessageBox& box, DialogButtons buttons) {
    box.exec();
    if (buttons == DialogButtons::Ok) return mrOk;
    QAbstractButton* clicked = box.clickedButton();
    return clicked != nullptr && box.buttonRole(clicked) == QMessageBox::YesRole ? mrYes : mrNo;
}

}  // namespace platform
