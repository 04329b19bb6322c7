// SPDX-License-Identifier: MIT
// SIGTERM, SIGINT and SIGHUP as Qt signals on the GUI thread: the handler
// only writes the signal's number into a socket pair, which a notifier reads
// in the event loop, so nothing but that write happens inside the handler.
#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <memory>

namespace glint {

class UnixSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one instance per process.
    explicit UnixSignals(QObject* parent = nullptr);
    // Gives the signals back to their default handling.
    ~UnixSignals() override;

    // The name of a signal for a log line ("SIGTERM").
    static const char* Name(int signal);

signals:
    // SIGTERM or SIGINT: stop cleanly.
    void stopRequested(int signal);
    // SIGHUP: read the settings and the content folder again.
    void reloadRequested();

private:
    void Read();
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace glint
