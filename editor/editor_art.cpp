// SPDX-License-Identifier: MIT
#include "editor_art.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

#include "command_ids.h"

namespace glint {
namespace {

void DrawDot(QPainter& p, int x, QColor fill) {
    p.fillRect(x, 0, 7, 7, Qt::black);
    p.fillRect(x + 1, 1, 5, 5, fill);
}

// Toolbar pictures are line drawings on a transparent 16 x 15 canvas.
QPixmap Canvas(int w, int h) {
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

void Page(QPainter& p, int x, int y, QColor fill = Qt::white) {
    QPolygon outline({QPoint(x, y), QPoint(x + 6, y), QPoint(x + 9, y + 3), QPoint(x + 9, y + 12),
                      QPoint(x, y + 12)});
    p.setBrush(fill);
    p.setPen(Qt::black);
    p.drawPolygon(outline);
    p.drawLine(x + 6, y, x + 6, y + 3);
    p.drawLine(x + 6, y + 3, x + 9, y + 3);
}

void Grid(QPainter& p, int x, int y, int n, bool lit) {
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            p.fillRect(x + 3 * i, y + 3 * j, 2, 2,
                       ((i + j) % 2 == 0) == lit ? QColor(0, 160, 160) : QColor(200, 200, 200));
}

}  // namespace

QPixmap DotImages() {
    QPixmap pm(14, 7);
    QPainter p(&pm);
    DrawDot(p, 0, QColor::fromRgb(kLitDotColour));
    DrawDot(p, 7, QColor::fromRgb(kDarkDotColour));
    return pm;
}

QPixmap ScaledDotImage(QRgb fill, int pitch) {
    QPixmap pm(pitch + 1, pitch + 1);
    QPainter p(&pm);
    p.fillRect(0, 0, pitch + 1, pitch + 1, Qt::black);
    p.fillRect(1, 1, pitch - 1, pitch - 1, QColor::fromRgb(fill));
    return pm;
}

QRgb OnionColour(bool before, int depth) {
    if (before) return depth <= 1 ? 0xFFFFB0B0 : 0xFFFFDCDC;  // red
    return depth <= 1 ? 0xFFB0D0FF : 0xFFDCE8FF;              // blue
}

QPixmap ToolbarPicture(int id) {
    QPixmap pm = Canvas(16, 15);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPen ink(Qt::black);
    p.setPen(ink);
    switch (id) {
        case kCmdFileNew:
            Page(p, 3, 1);
            break;
        case kCmdFileOpen:
            p.setBrush(QColor(230, 200, 80));
            p.drawRect(1, 5, 12, 8);
            p.drawLine(1, 5, 4, 2);
            p.drawLine(4, 2, 8, 2);
            p.setPen(QPen(QColor(0, 0, 160), 1));
            p.drawLine(10, 1, 14, 4);
            p.drawLine(14, 4, 11, 4);
            break;
        case kCmdFileSave:
            p.setBrush(QColor(60, 60, 140));
            p.drawRect(1, 1, 13, 13);
            p.fillRect(4, 2, 8, 5, Qt::white);
            p.fillRect(5, 10, 6, 4, QColor(180, 180, 180));
            break;
        case kCmdEditCut:
            p.drawEllipse(2, 9, 4, 4);
            p.drawEllipse(9, 9, 4, 4);
            p.drawLine(5, 9, 11, 1);
            p.drawLine(10, 9, 4, 1);
            break;
        case kCmdEditCopy:
            Page(p, 1, 0);
            Page(p, 6, 2);
            break;
        case kCmdEditPaste:
            p.setBrush(QColor(160, 110, 50));
            p.drawRect(1, 2, 9, 12);
            p.fillRect(3, 1, 5, 3, QColor(90, 90, 90));
            Page(p, 6, 2);
            break;
        case kCmdInvertScreen:
            Grid(p, 1, 2, 4, true);
            p.drawLine(13, 3, 13, 11);
            p.drawLine(11, 9, 13, 11);
            p.drawLine(15, 9, 13, 11);
            break;
        case kCmdInsertScreen:
            Page(p, 1, 1);
            p.setPen(QPen(QColor(0, 128, 0), 2));
            p.drawLine(12, 4, 12, 12);
            p.drawLine(8, 8, 15, 8);
            break;
        case kCmdDeleteScreen:
            Page(p, 1, 1);
            p.setPen(QPen(QColor(200, 0, 0), 2));
            p.drawLine(8, 8, 15, 8);
            break;
        case kCmdAndCompose:
        case kCmdOrCompose: {
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(1, 3, 8, 8);
            p.drawEllipse(6, 3, 8, 8);
            QFont f;
            f.setPixelSize(7);
            p.setFont(f);
            p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, id == kCmdAndCompose ? "&" : "|");
            break;
        }
        case kCmdCaptureFont32:
        case kCmdCaptureFont16: {
            QFont f;
            f.setPixelSize(id == kCmdCaptureFont32 ? 13 : 9);
            f.setBold(true);
            p.setFont(f);
            p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, "A");
            break;
        }
        case kCmdEditUndo:
        case kCmdEditRedo: {
            // A curved arrow, pointing left for undo and right for redo.
            QPainterPath arc;
            const bool undo = id == kCmdEditUndo;
            arc.moveTo(undo ? 4 : 11, 6);
            arc.cubicTo(undo ? 10 : 5, 2, undo ? 15 : 0, 8, undo ? 9 : 6, 13);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(QPen(QColor(0, 0, 160), 2));
            p.drawPath(arc);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 160));
            const QPoint tip(undo ? 1 : 14, 6);
            const QPoint head[] = {tip, QPoint(undo ? 6 : 9, 2), QPoint(undo ? 6 : 9, 10)};
            p.drawPolygon(head, 3);
            break;
        }
        case kCmdAppAbout:
            p.setBrush(QColor(255, 255, 180));
            p.drawEllipse(1, 1, 13, 13);
            p.fillRect(7, 6, 2, 6, QColor(0, 0, 160));
            p.fillRect(7, 3, 2, 2, QColor(0, 0, 160));
            break;
        default:
            return QPixmap();
    }
    return pm;
}

QCursor PenCursor() {
    QPixmap pm = Canvas(32, 32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A black pen lying diagonally, its tip at the top-left corner.
    QPainterPath body;
    body.moveTo(0, 0);
    body.lineTo(9, 3);
    body.lineTo(26, 20);
    body.lineTo(20, 26);
    body.lineTo(3, 9);
    body.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(body);
    return QCursor(pm, 0, 0);
}

QCursor EraserCursor() {
    QPixmap pm = Canvas(32, 32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    // A white eraser stick, its working end at the top-left corner.
    QPolygonF stick({QPointF(0, 4), QPointF(4, 0), QPointF(24, 20), QPointF(20, 24)});
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(stick);
    return QCursor(pm, 0, 0);
}

QPixmap PreviewButtonImage(bool pressed) {
    QPixmap pm(144, 142);
    pm.fill(QColor(192, 192, 192));
    QPainter p(&pm);
    const QColor light = pressed ? QColor(64, 64, 64) : Qt::white;
    const QColor dark = pressed ? Qt::white : QColor(64, 64, 64);
    p.setPen(light);
    p.drawLine(0, 0, 143, 0);
    p.drawLine(0, 0, 0, 141);
    p.setPen(dark);
    p.drawLine(143, 0, 143, 141);
    p.drawLine(0, 141, 143, 141);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(40);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 128, 128));
    const int shift = pressed ? 2 : 0;
    p.drawText(QRect(shift, shift, 144, 142), Qt::AlignCenter, QStringLiteral("TEST"));
    return pm;
}

namespace {

QPixmap ArrowButton(bool pressed, bool toEnd) {
    QPixmap pm(16, 18);
    pm.fill(QColor(192, 192, 192));
    QPainter p(&pm);
    p.setPen(pressed ? QColor(64, 64, 64) : Qt::white);
    p.drawLine(0, 0, 15, 0);
    p.drawLine(0, 0, 0, 17);
    p.setPen(pressed ? Qt::white : QColor(64, 64, 64));
    p.drawLine(15, 0, 15, 17);
    p.drawLine(0, 17, 15, 17);
    const int o = pressed ? 1 : 0;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    if (toEnd) {
        p.drawPolygon(
            QPolygon({QPoint(4 + o, 4 + o), QPoint(9 + o, 9 + o), QPoint(4 + o, 14 + o)}));
        p.fillRect(10 + o, 4 + o, 2, 11, Qt::black);
    } else {
        p.drawPolygon(
            QPolygon({QPoint(11 + o, 4 + o), QPoint(6 + o, 9 + o), QPoint(11 + o, 14 + o)}));
        p.fillRect(4 + o, 4 + o, 2, 11, Qt::black);
    }
    return pm;
}

}  // namespace

QPixmap GoFirstButtonImage(bool pressed) { return ArrowButton(pressed, false); }
QPixmap GoLastButtonImage(bool pressed) { return ArrowButton(pressed, true); }

QPixmap TickMarkImage() {
    QPixmap pm(1, 7);
    pm.fill(Qt::black);
    return pm;
}

QIcon ProgramIcon() {
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pm(size, size);
        pm.fill(Qt::black);
        QPainter p(&pm);
        const int n = 4;
        const double pitch = size / static_cast<double>(n);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const bool lit = (i == j) || (i + j == n - 1);
                p.setBrush(lit ? QColor(0, 255, 255) : QColor(40, 60, 60));
                p.setPen(Qt::NoPen);
                p.drawEllipse(QRectF(i * pitch + pitch * 0.1, j * pitch + pitch * 0.1, pitch * 0.8,
                                     pitch * 0.8));
            }
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace glint
