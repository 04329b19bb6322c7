// SPDX-License-Identifier: MIT
#include "remote_icon.h"

#include <QPainter>
#include <QPixmap>

namespace glint {
namespace {

// 8 x 8 dots, '#' lit: an arrow pointing right, as a remote "sends".
constexpr const char* kDots[8] = {
    "........", "...#....", "...##...", "#######.", "########", "...##...", "...#....", "........",
};

QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(24, 24, 24));
    painter.drawRoundedRect(QRectF(0, 0, size, size), size / 8.0, size / 8.0);
    const qreal cell = size / 9.0;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            painter.setBrush(kDots[row][col] == '#' ? QColor(255, 48, 32) : QColor(80, 20, 20));
            painter.drawEllipse(QRectF(cell * (col + 0.5) + cell * 0.1,
                                       cell * (row + 0.5) + cell * 0.1, cell * 0.8, cell * 0.8));
        }
    return pixmap;
}

}  // namespace

QIcon RemoteIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64}) icon.addPixmap(DrawIcon(size));
    return icon;
}

}  // namespace glint
