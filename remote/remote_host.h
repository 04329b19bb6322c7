// SPDX-License-Identifier: MIT
// Everything modal the remote's pages ask of the user: message boxes,
// questions and the file dialogs. The program uses QtRemoteHost; widget tests
// give a scripted one, so no test ever waits on a modal window.
#pragma once

#include <QString>

class QWidget;

namespace glint {

class RemoteHost {
public:
    virtual ~RemoteHost() = default;
    // Warning icon, OK only; an empty caption is the program's name.
    virtual void Message(QWidget* parent, const QString& caption, const QString& text) = 0;
    // Question icon, Yes and No; true for Yes.
    virtual bool Ask(QWidget* parent, const QString& caption, const QString& text) = 0;
    // A file to open or to save (asking before replacing one); empty when
    // cancelled. filter is like "ﾃｷｽﾄ ﾌｧｲﾙ (*.txt)", suffix the default extension.
    virtual QString OpenFileName(QWidget* parent, const QString& filter, const QString& suffix) = 0;
    virtual QString SaveFileName(QWidget* parent, const QString& filter, const QString& suffix) = 0;
};

class QtRemoteHost : public RemoteHost {
public:
    void Message(QWidget* parent, const QString& caption, const QString& text) override;
    bool Ask(QWidget* parent, const QString& caption, const QString& text) override;
    QString OpenFileName(QWidget* parent, const QString& filter, const QString& suffix) override;
    QString SaveFileName(QWidget* parent, const QString& filter, const QString& suffix) override;
};

}  // namespace glint
