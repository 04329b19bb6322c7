// SPDX-License-Identifier: MIT
// The reference for the process figures: the least a Qt window costs. It
// shows one window over the screen and, 20 times a second, repaints one small
// square, as the signboard repaints its changed dots. With --no-window it
// only wakes 20 times a second (no window, any Qt platform): the least a
// board with no window can cost. With --send DDP_PORT,FLASCHEN_PORT it also
// sends, at every wake, a panel frame's datagrams (four DDP packets and one
// FlaschenTaschen picture, of the board's sizes) to those loopback ports in
// one system call: the least mirroring to LED receivers can add.
#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "frame_sends.h"

namespace {

class Square : public QWidget {
public:
    // Odd ticks paint red. Starting odd makes the first paint visible on the
    // black screen, so a probe sees the window's first frame, not its first
    // timer tick 50 ms later.
    int tick = 1;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), tick % 2 ? Qt::red : Qt::black);
    }
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    std::unique_ptr<glint::bench::FrameSends> sends;
    if (const qsizetype at = app.arguments().indexOf(QStringLiteral("--send")); at > 0) {
        const QStringList ports = app.arguments().value(at + 1).split(QLatin1Char(','));
        if (ports.size() != 2) qFatal("--send DDP_PORT,FLASCHEN_PORT");
        sends = std::make_unique<glint::bench::FrameSends>(uint16_t(ports[0].toUInt()),
                                                           uint16_t(ports[1].toUInt()));
        QObject::connect(&timer, &QTimer::timeout, [&] { sends->Send(); });
    }
    if (app.arguments().contains(QStringLiteral("--no-window"))) {
        int ticks = 0;
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(50);
        return app.exec();
    }
    Square window;
    window.setWindowFlag(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_OpaquePaintEvent);
    if (QScreen* s = window.screen()) window.setGeometry(s->geometry());
    window.show();
    QObject::connect(&timer, &QTimer::timeout, [&] {
        ++window.tick;
        window.update(500, 380, 40, 40);
    });
    timer.start(50);
    return app.exec();
}
