// SPDX-License-Identifier: MIT
#include "e2e_support.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSettings>
#include <QThread>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "board.h"
#include "board_fixture.h"
#include "child_process.h"
#include "freetype_glyph_source.h"
#include "panel_painter.h"
#include "render_text.h"
#include "text_file.h"
#include "wire_client.h"

namespace glint::e2e {
// Gives the end-to-end tests what they need to run programs of the build on an X server and to
// read back what the panel shows. A test fills a workspace with settings and files, starts a
// program on it as a child process, grabs the screen, finds the panel in the picture and turns its
// pixels into a grid of 48 by 32 dots. That grid can be compared with frames that the board code
// renders inside the test process. Settings and files have to be written before the program
// starts. E2eDisplay is empty when its environment variable is unset, which callers take as having
// no display to test on.
QString E2eDisplay() { return qEnvironmentVariable("GLINT_E2E_DISPLAY"); }

Workspace::Workspace() {}

// Adds to the program's settings file without clearing it, so keys from an earlier call stay
// unless data names them again.
void Workspace::WriteSettings(const std::map<QString, QString>& data,
                              const QString& program) const {
    const QString folder = config_.path() + "/Kestrel";
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot make " + folder.toStdString());
    const QString path = folder + "/" + program + ".conf";
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup("Data");
    for (const auto& [k, v] : data) s.setValue(k, v);
    s.endGroup();
    // QSettings writes lazily. Syncing here puts the file on disk before a program is started on
    // it, and lets status() report a failed write while it can still be thrown.
    s.sync();
    if (s.status() != QSettings::NoError)
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Works on the same file as WriteSettings but in a section of the caller's choice. QSettings keeps
// the sections it is not told to change, so the two can be called one after the other in either
// order.
void Workspace::WriteSection(const QString& section, const std::map<QString, QString>& values,
                             const QString& program) const {
    const QString folder = config_.path() + "/Kestrel";
    if (!QDir().mkpath(folder)) throw std::runtime_error("cannot make " + folder.toStdString());
    const QString path = folder + "/" + program + ".conf";
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(section);
    for (const auto& [k, v] : values) s.setValue(k, v);
    s.endGroup();
    s.sync();
    if (s.status() != QSettings::NoError)
        throw std::runtime_error("cannot write " + path.toStdString());
}

void Workspace::WriteWebPassword() const {
    WriteSection(QStringLiteral("Web"),
                 {{QStringLiteral("Password"), QString::fromLatin1(kE2eWebPassword)}});
}

void WriteWholeFile(const QString& path, const QByteArray& bytes) {
    // A test that goes on without its file would fail later for a reason
    // nobody can see.
    QFile f(path);
    // WriteOnly cuts an existing file to nothing first. The flush brings out errors, such as a
    // full disk, that a buffered write would not have reported yet.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " +
                                 f.errorString().toStdString());
}

// The name is taken relative to the work folder. A subfolder in it must exist already, since
// opening a file does not create one; otherwise this throws.
void Workspace::WriteFile(const QString& name, const QByteArray& bytes) const {
    WriteWholeFile(work_.path() + "/" + name, bytes);
}

ProgramProcess::ProgramProcess(const Workspace& ws, const QString& program, QString display)
    : ws_(ws),
      program_(QStringLiteral(GLINT_BINARY_DIR "/") + program),
      display_(std::move(display)) {}

ProgramProcess::~ProgramProcess() { Kill(); }

// Environment, folder and channels are handed over at the start of the process, so changes to them
// afterwards do not reach a program that is already running. Returns false if the program has not
// started within 10 seconds.
bool ProgramProcess::Start(const QStringList& arguments) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_CONFIG_HOME", ws_.ConfigHome());
    // Applied after the defaults above, so a test can replace even DISPLAY. An entry without a
    // value removes the variable, which is not the same as setting it to an empty string.
    for (const auto& [name, value] : environment_) {
        if (value)
            env.insert(name, *value);
        else
            env.remove(name);
    }
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(ws_.Dir());
    // Forwarding only the output channel leaves standard error in the pipe for StandardError() to
    // read. Without capture it goes straight to the test's own output and StandardError() finds
    // nothing.
    process_.setProcessChannelMode(captureStderr_ ? QProcess::ForwardedOutputChannel
                                                  : QProcess::ForwardedChannels);
    testing::EndWithThisProgram(process_);
    process_.start(program_, arguments);
    return process_.waitForStarted(10000);
}

// Returns everything captured so far, not just the new part, so a caller can poll it and search
// the whole log each time. The bytes are kept raw and decoded as a whole, so a UTF-8 character
// split between two reads still comes out right.
QString ProgramProcess::StandardError() {
    // Nothing pumps this process's pipes but us: take what has come.
    // A program that logs without pause must not keep the test here.
    process_.setReadChannel(QProcess::StandardError);
    QElapsedTimer t;
    t.start();
    // Ends at the first 50 ms without new output, or after about 2 seconds if the program keeps
    // writing.
    while (t.elapsed() < 2000 && process_.waitForReadyRead(50)) {
    }
    stderr_ += process_.readAllStandardError();
    return QString::fromUtf8(stderr_);
}

bool ProgramProcess::IsRunning() const { return process_.state() == QProcess::Running; }

// The program gets no chance to shut down in an orderly way, so nothing it would do on exit takes
// place. Does nothing if it is not running, so the destructor can follow an earlier call.
void ProgramProcess::Kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
}

// Xvfb picks a free display number itself and writes it to its standard output, here descriptor 1.
// The 24 added to the size is the colour depth, the only one GrabDisplay accepts.
OwnXServer::OwnXServer(const QString& size) {
    testing::EndWithThisProgram(process_);
    process_.start(QStringLiteral("Xvfb"),
                   {"-displayfd", "1", "-screen", "0", size + "x24", "-br", "-nolisten", "tcp"});
    // The display number arrives once the server accepts connections.
    QElapsedTimer t;
    t.start();
    while (!process_.canReadLine() && t.elapsed() < 20000) process_.waitForReadyRead(200);
    // canReadLine() waits for the line end, so a half-written number is never taken. The line "12"
    // gives ":12"; if no line came in 20 seconds, display_ is left as it was.
    if (process_.canReadLine()) display_ = ":" + QString::fromLatin1(process_.readLine()).trimmed();
}

// Asks first, so that the server can remove its lock file and socket, and kills it only if it has
// not ended after 5 seconds.
OwnXServer::~OwnXServer() {
    process_.terminate();
    if (!process_.waitForFinished(5000)) process_.kill();
    process_.waitForFinished();
}

std::map<QString, QString> LitColourSettings() {
    return {{"commentcolor_e", "2"}, {"commentcolor_d", "1"}, {"commentcolor_b", "0"},
            {"splitcolor_e_u", "2"}, {"splitcolor_d_u", "1"}, {"splitcolor_e_d", "2"},
            {"splitcolor_d_d", "1"}, {"splitcolor_b", "0"},   {"animatecolor_e", "2"},
            {"animatecolor_d", "1"}, {"animatecolor_b", "0"}};
}

::testing::AssertionResult StartServerModeBoard(const Workspace& ws, BoardProcess& board, int port,
                                                const std::map<QString, QString>& extraSettings,
                                                const QStringList& arguments) {
    if (E2eDisplay().isEmpty())
        return ::testing::AssertionFailure() << "needs the Xvfb display of scripts/test";
    std::map<QString, QString> settings = LitColourSettings();
    // insert() leaves existing keys alone, while the loop below overwrites. An extra setting
    // therefore wins over these, but a different PortNumber there would leave the probe waiting on
    // the port argument.
    settings.insert({{"Start", "0"}, {"Schedule", "2"}, {"PortNumber", QString::number(port)}});
    for (const auto& [key, value] : extraSettings) settings[key] = value;
    ws.WriteSettings(settings);
    if (!board.Start(arguments)) return ::testing::AssertionFailure() << "the board did not start";
    // Clients such as glint-send try once: wait until the listener answers.
    WireClient probe;
    if (!probe.Connect(port))
        return ::testing::AssertionFailure() << "the board never listened on port " << port;
    // Gives the connection back, so the probe does not use up one of the board's limited places
    // during the test.
    probe.Close();
    return ::testing::AssertionSuccess();
}

// Gives nothing on a timeout, a failed start, a crash or a non-zero exit code. A run that succeeds
// without printing gives an empty string, so callers must tell the two apart.
std::optional<QString> RunXdotool(const QStringList& args, int timeoutMs) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", E2eDisplay());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return std::nullopt;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The line looks like "VmRSS: 12345 kB", of which 12345 is returned. The result is -1 if the
// process is gone or has no such line, as with a zombie.
long ResidentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

long OpenFds(qint64 pid) {
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    if (!fds.exists()) return -1;
    // The entries are links, and those for sockets and pipes point to no real path. QDir lists
    // such broken links only with the System filter, so without it they would go uncounted.
    return long(fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).size());
}

double CpuSeconds(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    // The name in parentheses may hold spaces; the fields after it are plain.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // Splitting begins at field 3 of the line, so field n is at index n - 3 and fields 14 and 15
    // are at 11 and 12. With 100 ticks a second, 250 and 50 ticks give 3.0 seconds.
    if (fields.size() < 13) return -1;
    // utime and stime, fields 14 and 15 of the whole line, in clock ticks.
    return double(fields[11].toLongLong() + fields[12].toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

QImage GrabScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Opens its own connection, so it can read a display other than the one this process's Qt runs on.
// An empty image stands for failure, and LocatePanel finds no panel in it.
QImage GrabDisplay(const QString& display) {
    int screenNumber = 0;
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
    // Takes ownership before the error check, because xcb_connect returns an object that must be
    // disconnected even when connecting failed.
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> connection(c, xcb_disconnect);
    if (xcb_connection_has_error(c)) return {};
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
    const xcb_screen_t* screen = it.data;
    const int w = screen->width_in_pixels, h = screen->height_in_pixels;
    std::unique_ptr<xcb_get_image_reply_t, void (*)(void*)> reply(
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, 0, 0,
                                          uint16_t(w), uint16_t(h), ~0u),
                            nullptr),
        std::free);
    // Depth 24 comes as 32-bit pixels 0x00RRGGBB in the machine's byte order,
    // which is QImage's RGB32.
    if (!reply || reply->depth != 24 ||
        xcb_get_image_data_length(reply.get()) != int64_t(w) * h * 4)
        return {};
    QImage image(w, h, QImage::Format_RGB32);
    const uint8_t* data = xcb_get_image_data(reply.get());
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), data + size_t(y) * w * 4, size_t(w) * 4);
    return image;
}

// The top row is the highest bit: a column of 0x80000001 lights rows 0 and 31.
PanelDots PanelDotsOf(const std::array<uint32_t, 48>& columns) {
    PanelDots dots{};
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 32; ++r) dots[c][r] = (columns[c] >> (31 - r)) & 1u;
    return dots;
}

bool AnyDotLit(const PanelDots& dots) {
    for (const auto& column : dots)
        for (bool dot : column)
            if (dot) return true;
    return false;
}

PanelLocation LocatePanel(const QImage& img, QRgb background) {
    // A dot's disc starts 1 px into its cell (rows 9..14 of the cell) and
    // 3 px down: the first non-background pixels give the origin.
    PanelLocation at;
    int minX = img.width(), minY = img.height();
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if ((line[x] & 0xFFFFFF) == (background & 0xFFFFFF)) continue;
            minX = std::min(minX, x);
            minY = std::min(minY, y);
        }
    }
    // Still at its starting value, so each pixel was background or the image is empty; the
    // location is returned unset.
    if (minX == img.width()) return at;
    at.x0 = minX - 1;
    at.y0 = minY - 3;
    return at;
}

// Looks at one pixel near the middle of each cell, cells being 21 px wide and 24 px high. Column
// 47, row 31 is read at x0 + 997, y0 + 756. A dot beyond the right or lower edge counts as unlit,
// and the alpha byte is ignored.
PanelDots ReadDots(const QImage& img, const PanelLocation& at, QRgb lit) {
    PanelDots dots{};
    for (int c = 0; c < 48; ++c)
        for (int r = 0; r < 32; ++r) {
            int x = at.x0 + 21 * c + 10, y = at.y0 + 24 * r + 12;
            dots[c][r] = x < img.width() && y < img.height() &&
                         (img.pixel(x, y) & 0xFFFFFF) == (lit & 0xFFFFFF);
        }
    return dots;
}

// Tries pred on fresh grabs until it holds or the time is up. last receives the newest dots read
// even when pred rejects them, so a failed test can print them; it stays untouched if no panel was
// found.
bool WaitForDots(const std::function<bool(const PanelDots&)>& pred, QRgb lit, QRgb background,
                 int timeoutMs, PanelDots* last, const QString& display) {
    QElapsedTimer t;
    t.start();
    PanelLocation at;
    while (t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QImage img = display.isEmpty() ? GrabScreen() : GrabDisplay(display);
        // Located afresh each time: the window may appear or move between grabs.
        at = LocatePanel(img, background);
        if (at.Found()) {
            PanelDots dots = ReadDots(img, at, lit);
            if (last) *last = dots;
            if (pred(dots)) return true;
        }
        QThread::msleep(5);
    }
    return false;
}

std::string DotsToText(const PanelDots& dots) {
    std::string s;
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 48; ++c) s += dots[c][r] ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Renders the text in this process with the board's own code and returns the panel at each scroll
// position, as the reference for what is read off the screen.
std::vector<PanelDots> CommentFrames(const std::string& cp932) {
    testing::RecordingHost host;  // no font dialog: a glyph error stays blank
    SystemClock clock;
    MemoryProfileStore store;
    Board board(host, clock, store);
    FreeTypeGlyphSourceFactory glyphs;
    board.CreateFonts(glyphs);
    SetTextBuffer(board.display, cp932);
    RenderText32(board);
    std::vector<PanelDots> frames;
    // Scrolling goes in steps of 2. A TextLength of 2 makes the end 160, which gives 80 frames at
    // positions 0 to 158.
    const uint32_t end = board.display.TextLength * 32 + 96;
    for (uint32_t pos = 0; pos < end; pos += 2) {
        board.display.ScrollPos = pos;
        PanelDots dots{};
        for (int c = 0; c < 48; ++c) {
            BandWords w{};
            if (!ShownBandWords(board.display, c, w)) continue;
            for (int r = 0; r < 16; ++r) {
                // Bit 15 of each word is the top row of its half: an upper word of 0x8001 lights
                // rows 0 and 15, the same lower word rows 16 and 31.
                dots[c][r] = (w.upper >> (15 - r) & 1) != 0;
                dots[c][16 + r] = (w.lower >> (15 - r) & 1) != 0;
            }
        }
        frames.push_back(dots);
    }
    return frames;
}

// Needs an exact match of all dots, so a grab taken while the panel is half repainted matches only
// if it happens to equal some frame.
bool Contains(const std::vector<PanelDots>& frames, const PanelDots& dots) {
    return std::find(frames.begin(), frames.end(), dots) != frames.end();
}

}  // namespace glint::e2e
