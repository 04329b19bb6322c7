// SPDX-License-Identifier: MIT
// Support for end-to-end tests: a real Glint_board process on the private Xvfb
// display that scripts/test starts, a throw-away working folder and settings,
// and reading the panel's dots back from a screen grab.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glint::e2e {

// The X display for processes that must be seen from outside; empty when the
// test runs without scripts/test's Xvfb.
QString E2eDisplay();

// Writes bytes as the whole file at path; throws (failing the test) when it cannot.
void WriteWholeFile(const QString& path, const QByteArray& bytes);

// The admin password of the web remote in boards of the end-to-end tests.
inline constexpr char kE2eWebPassword[] = "e2e-web-password-0123";

// Working folder plus config folder; Data values seeded into the settings
// file. The writers throw (failing the test) when they cannot write.
class Workspace {
public:
    Workspace();
    QString Dir() const { return work_.path(); }
    QString ConfigHome() const { return config_.path(); }
    // Writes Kestrel/<program>.conf with these [Data] values.
    void WriteSettings(const std::map<QString, QString>& data,
                       const QString& program = QStringLiteral("Glint_board")) const;
    // Adds these values to a section of Kestrel/<program>.conf (the Web
    // section's, say), keeping what the file holds.
    void WriteSection(const QString& section, const std::map<QString, QString>& values,
                      const QString& program = QStringLiteral("Glint_board")) const;
    // A web password typed into the settings file by hand (kE2eWebPassword):
    // the board keeps only its hash from its start on.
    void WriteWebPassword() const;
    // Writes a file in the working folder (bytes as given).
    void WriteFile(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir work_;
    QTemporaryDir config_;
};

// A program of the suite (its path under the build folder) on an X display
// (the e2e display unless told), in the workspace's folder with its settings;
// killed when it goes.
class ProgramProcess {
public:
    ProgramProcess(const Workspace& ws, const QString& program, QString display = E2eDisplay());
    ~ProgramProcess();
    bool Start(const QStringList& arguments = {});
    // Before Start: standard error is kept for StandardError() instead of
    // passed through.
    void CaptureStandardError() { captureStderr_ = true; }
    // Before Start: a variable of the program's environment set over the
    // defaults (DISPLAY, QT_QPA_PLATFORM, ...), or removed when value is null.
    void SetEnvironment(const QString& name, const std::optional<QString>& value) {
        environment_[name] = value;
    }
    // What the program wrote to standard error so far (all of it, each call).
    QString StandardError();
    bool IsRunning() const;
    void Kill();
    qint64 Pid() const { return process_.processId(); }
    QProcess& Process() { return process_; }

private:
    const Workspace& ws_;
    QString program_, display_;
    QProcess process_;
    bool captureStderr_ = false;
    QByteArray stderr_;
    std::map<QString, std::optional<QString>> environment_;
};

class BoardProcess : public ProgramProcess {
public:
    explicit BoardProcess(const Workspace& ws, QString display = E2eDisplay())
        : ProgramProcess(ws, QStringLiteral("board/app/Glint_board"), std::move(display)) {}
};

// The colours of LitColourSettings on screen: lit dots in colour code 2 on a
// background of colour code 0 (dark dots are code 1).
inline constexpr QRgb kLitColour = 0xFF0000;
inline constexpr QRgb kBackgroundColour = 0x000000;

// [Data] values that draw comments, split displays and animations in
// kLitColour on kBackgroundColour, so the panel reads back the same for all.
std::map<QString, QString> LitColourSettings();

// Seeds the settings of a board in server mode on port (LitColourSettings,
// then extraSettings, which add to or override them), starts it with
// arguments and waits until its listener answers.
::testing::AssertionResult StartServerModeBoard(
    const Workspace& ws, BoardProcess& board, int port,
    const std::map<QString, QString>& extraSettings = {}, const QStringList& arguments = {});

// A private X server of the given size ("1920x1080"), on a display number it
// picks itself; Display() is empty when it did not start.
class OwnXServer {
public:
    explicit OwnXServer(const QString& size);
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;
    QString Display() const { return display_; }

private:
    QProcess process_;
    QString display_;
};

// VmRSS of a process in kB; -1 when it cannot be read.
long ResidentKb(qint64 pid);
// File descriptors a process holds open; -1 when they cannot be read.
long OpenFds(qint64 pid);
// User and system CPU time a process has used, in seconds; -1 when unknown.
double CpuSeconds(qint64 pid);

// Grabs the whole screen of the e2e display.
QImage GrabScreen();
// The root window of an X display, read with its own connection (this
// process's Qt talks to one display only); null when it cannot.
QImage GrabDisplay(const QString& display);

// Runs xdotool (mouse, keys, window search) on the e2e display: its standard
// output, or nullopt when it failed or took longer than timeoutMs.
std::optional<QString> RunXdotool(const QStringList& args, int timeoutMs = 15000);

// The 48 x 32 dots seen on screen: true where the dot centre has the lit colour.
using PanelDots = std::array<std::array<bool, 32>, 48>;  // [column][row]

struct PanelLocation {
    int x0 = -1;
    int y0 = -1;
    bool Found() const { return x0 >= 0; }
};

// The dots that a screen of 48 column words shows (bit 31 the top row).
PanelDots PanelDotsOf(const std::array<uint32_t, 48>& columns);
bool AnyDotLit(const PanelDots& dots);

// Finds the panel origin from the disc pattern: any pixel that is neither the
// background nor the window colour belongs to a dot.
PanelLocation LocatePanel(const QImage& img, QRgb background);
PanelDots ReadDots(const QImage& img, const PanelLocation& at, QRgb lit);

// Polls the screen (of display when given, else the e2e display) until pred
// accepts the dots or timeoutMs passes.
bool WaitForDots(const std::function<bool(const PanelDots&)>& pred, QRgb lit, QRgb background,
                 int timeoutMs, PanelDots* last = nullptr, const QString& display = {});

std::string DotsToText(const PanelDots& dots);

// Every picture a comment of these cp932 bytes shows while it scrolls, drawn
// by the engine with the same fonts the board uses.
std::vector<PanelDots> CommentFrames(const std::string& cp932);
bool Contains(const std::vector<PanelDots>& frames, const PanelDots& dots);

}  // namespace glint::e2e
