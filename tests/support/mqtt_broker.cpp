// SPDX-License-Identifier: MIT
#include "mqtt_broker.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUuid>

#include "child_process.h"
#include "free_port.h"

namespace glint::testing {
namespace {

constexpr int kToolWaitMs = 20000;

// Runs a tool to its end; its standard error, or nullopt on success.
std::optional<QString> RunTool(const QString& program, const QStringList& args,
                               const QString& dir) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForFinished(kToolWaitMs)) {
        p.kill();
        p.waitForFinished();
        return program + " did not finish";
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + ": " + QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    return std::nullopt;
}

bool WriteText(const QString& path, const QByteArray& text) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

}  // namespace

MqttBroker::MqttBroker(Options options) : options_(options) {
    process_.setProcessChannelMode(QProcess::MergedChannels);
}

MqttBroker::~MqttBroker() { Kill(); }

bool MqttBroker::Prepare() {
    if (prepared_) return true;
    port_ = FreePort();
    const QString d = dir_.path();
    // Run as root, the broker would switch to its own user and lose the
    // test's private folder.
    const passwd* me = getpwuid(geteuid());
    QByteArray conf = "listener " + QByteArray::number(port_) + " 127.0.0.1\n" +
                      "persistence false\nlog_type all\nlog_dest file " +
                      (d + "/broker.log").toUtf8() + "\n" +
                      // A client that falls behind on a loaded machine loses
                      // nothing: past its 1000 queued messages the broker would
                      // drop what a test counts.
                      "max_queued_messages 0\n";
    if (me) conf += QByteArray("user ") + me->pw_name + "\n";
    if (options_.login) {
        if (!WriteText(d + "/passwd", {})) return error_ = "cannot write the password file", false;
        if (auto e =
                RunTool("mosquitto_passwd", {"-b", d + "/passwd", kUser, options_.password}, d))
            return error_ = *e, false;
        QFile::setPermissions(d + "/passwd", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        conf += "allow_anonymous false\npassword_file " + (d + "/passwd").toUtf8() + "\n";
    } else {
        conf += "allow_anonymous true\n";
    }
    if (options_.tls) {
        const QStringList ec{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
        if (auto e = RunTool("openssl",
                             QStringList{"req", "-x509"} + ec +
                                 QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2",
                                             "-subj", "/CN=Glint test CA"},
                             d))
            return error_ = *e, false;
        if (auto e = RunTool("openssl",
                             QStringList{"req"} + ec +
                                 QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj",
                                             "/CN=127.0.0.1"},
                             d))
            return error_ = *e, false;
        WriteText(d + "/san.ext", "subjectAltName=" + options_.tlsNames.toUtf8() + "\n");
        if (auto e = RunTool(
                "openssl",
                {"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                 "-CAcreateserial", "-out", "server.crt", "-days", "2", "-extfile", "san.ext"},
                d))
            return error_ = *e, false;
        conf += "cafile " + (d + "/ca.crt").toUtf8() + "\ncertfile " +
                (d + "/server.crt").toUtf8() + "\nkeyfile " + (d + "/server.key").toUtf8() + "\n";
    }
    if (!WriteText(d + "/mosquitto.conf", conf))
        return error_ = "cannot write the configuration", false;
    prepared_ = true;
    return true;
}

bool MqttBroker::Start() {
    error_.clear();
    if (!dir_.isValid()) return error_ = "no temporary folder", false;
    if (!Prepare()) return false;
    if (Running()) return true;
    EndWithThisProgram(process_);
    process_.start(QStringLiteral("/usr/sbin/mosquitto"), {"-c", dir_.path() + "/mosquitto.conf"});
    if (!process_.waitForStarted(kToolWaitMs)) return error_ = "mosquitto did not start", false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kToolWaitMs) {
        if (!Running()) {
            error_ = "mosquitto ended: " + QString::fromLocal8Bit(process_.readAll());
            return false;
        }
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, quint16(port_));
        if (s.waitForConnected(500)) return true;
        QThread::msleep(20);
    }
    error_ = "mosquitto never listened on port " + QString::number(port_);
    return false;
}

bool MqttBroker::ChangePassword(const QString& password) {
    if (auto e = RunTool("mosquitto_passwd", {"-b", dir_.path() + "/passwd", kUser, password},
                         dir_.path()))
        return error_ = *e, false;
    options_.password = password;
    return Running() && ::kill(pid_t(process_.processId()), SIGHUP) == 0;
}

QString MqttBroker::Output() {
    QFile log(dir_.path() + "/broker.log");
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

void MqttBroker::Kill() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
}

QStringList MqttBroker::ClientArguments() const {
    QStringList args{"-h", "127.0.0.1", "-p", QString::number(port_)};
    if (options_.login) args << "-u" << kUser << "-P" << clientPassword_;
    if (options_.tls) args << "--cafile" << CaFile();
    return args;
}

bool MqttBroker::Publish(const QString& topic, const QByteArray& payload,
                         const QStringList& extra) const {
    return !RunTool("mosquitto_pub",
                    ClientArguments() +
                        QStringList{"-q", "1", "-t", topic, "-m", QString::fromUtf8(payload)} +
                        extra,
                    dir_.path());
}

bool MqttBroker::PublishLines(const QString& topic, const QList<QByteArray>& lines) const {
    QProcess p;
    p.setWorkingDirectory(dir_.path());
    p.start("mosquitto_pub", ClientArguments() + QStringList{"-q", "1", "-t", topic, "-l"});
    if (!p.waitForStarted(kToolWaitMs)) return false;
    for (const QByteArray& line : lines) p.write(line + '\n');
    p.closeWriteChannel();
    if (!p.waitForFinished(kToolWaitMs * 3)) {
        p.kill();
        p.waitForFinished();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

MqttSubscriber::MqttSubscriber(const MqttBroker& broker, const QString& filter)
    : broker_(broker), filter_(filter) {}

MqttSubscriber::~MqttSubscriber() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.kill();
    process_.waitForFinished(5000);
}

bool MqttSubscriber::Start(int timeoutMs) {
    const QString probe = "glint-test/probe/" + QUuid::createUuid().toString(QUuid::Id128);
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start("mosquitto_sub", broker_.ClientArguments() +
                                        QStringList{"-v", "-q", "1", "-t", filter_, "-t", probe});
    if (!process_.waitForStarted(kToolWaitMs)) return false;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        broker_.Publish(probe, "probe");
        if (WaitFor(probe, 300)) return true;
    }
    return false;
}

void MqttSubscriber::Read() {
    process_.waitForReadyRead(20);
    pending_ += process_.readAllStandardOutput();
    for (qsizetype nl; (nl = pending_.indexOf('\n')) >= 0;) {
        const QByteArray line = pending_.left(nl);
        pending_.remove(0, nl + 1);
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            seen_.emplace_back(QString::fromUtf8(line), QByteArray());
        else
            seen_.emplace_back(QString::fromUtf8(line.left(space)), line.mid(space + 1));
    }
}

const std::vector<std::pair<QString, QByteArray>>& MqttSubscriber::Seen() {
    Read();
    return seen_;
}

std::optional<QByteArray> MqttSubscriber::WaitFor(
    const QString& topic, const std::function<bool(const QByteArray&)>& pred, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    size_t checked = 0;
    do {
        Read();
        for (; checked < seen_.size(); ++checked)
            if (seen_[checked].first == topic && pred(seen_[checked].second))
                return seen_[checked].second;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    } while (t.elapsed() < timeoutMs);
    return std::nullopt;
}

}  // namespace glint::testing
