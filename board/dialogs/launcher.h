// SPDX-License-Identifier: MIT
// Starting the content editors from the settings dialog. What to start is
// decided from the environment (EditorLookup); starting it goes through
// Launcher, so tests see the request instead of a new process. Programs get
// their arguments as a list; no shell ever sees a file name.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace glint {

struct LaunchRequest {
    QString program;
    QStringList arguments;
    QString workingDirectory;
    bool operator==(const LaunchRequest&) const = default;
};

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts the program; nothing waits for it. failed() runs when it could
    // not be started, or, for the desktop opener, when it ends reporting that
    // nothing opened the file (it may run later, from the event loop).
    virtual void Start(const LaunchRequest& request, std::function<void()> failed) = 0;
};

class DetachedLauncher : public Launcher {
public:
    void Start(const LaunchRequest& request, std::function<void()> failed) override;
};

// What the machine offers for editing.
struct EditorLookup {
    // Full path of a program found on the PATH, or empty.
    std::function<QString(const QString&)> findOnPath;
    // Glint_board's own folder, where the suite's programs are installed together.
    QString ownDirectory;
    QString visual, editor;  // $VISUAL, $EDITOR
};
EditorLookup SystemEditorLookup();

inline constexpr char kDesktopOpener[] = "xdg-open";
inline constexpr char kTerminal[] = "x-terminal-emulator";
inline constexpr char kAnimationEditor[] = "reelcraft";

// Every way of opening a text file there is, in the order to try them: the
// desktop's opener, then $VISUAL (else $EDITOR) in a terminal. Empty when
// neither is there.
std::vector<LaunchRequest> TextEditorLaunches(const QString& file, const QString& folder,
                                              const EditorLookup& lookup);
// An animation: reelcraft beside Glint_board, else on the PATH.
std::optional<LaunchRequest> AnimationEditorLaunch(const QString& file, const QString& folder,
                                                   const EditorLookup& lookup);

}  // namespace glint
