// The least a skinned indicator can do: an override-redirect, frameless, always-on-top window
// with the skin's 48-rectangle outline as its mask, showing the skin picture.
#pragma once

#include <QImage>
#include <QWidget>

namespace baseline {

class SkinWindow : public QWidget {
public:
    explicit SkinWindow(QImage skin);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage skin_;
};

}  // namespace baseline
