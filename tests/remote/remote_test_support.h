// SPDX-License-Identifier: MIT
// The remote's widget tests: a loopback listener standing in for the
// signboard, a scripted host for message boxes and file dialogs, and a sheet
// fixture that finds controls by their ids.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frame_reader.h"
#include "profile_store.h"
#include "ps_display.h"
#include "remote_host.h"
#include "wait_for.h"

namespace glint::test {

using testing::WaitFor;

// Accepts any number of clients and records the frames of each connection.
class TestBoard : public QObject {
public:
    TestBoard();
    ~TestBoard() override;
    int Port() const { return server_.serverPort(); }
    struct Connection {
        QPointer<QTcpSocket> socket;
        FrameReader reader;
        std::vector<std::string> frames;
        bool closed = false;
    };
    const std::vector<std::unique_ptr<Connection>>& Connections() const { return connections_; }
    int OpenConnections() const;
    // Frames of the newest connection.
    const std::vector<std::string>& Frames() const;
    // Every frame of every connection, in arrival order per connection.
    std::vector<std::string> AllFrames() const;
    void Reply(const std::string& text = "ok");  // on the newest connection
    void CloseNewest();

private:
    QTcpServer server_;
    std::vector<std::unique_ptr<Connection>> connections_;
};

class FakeHost : public RemoteHost {
public:
    struct Shown {
        QString caption, text;
    };
    void Message(QWidget*, const QString& caption, const QString& text) override {
        messages.push_back({caption, text});
    }
    bool Ask(QWidget*, const QString& caption, const QString& text) override {
        questions.push_back({caption, text});
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    QString OpenFileName(QWidget*, const QString&, const QString&) override { return openPath; }
    QString SaveFileName(QWidget*, const QString&, const QString&) override { return savePath; }

    std::vector<Shown> messages;
    std::vector<Shown> questions;
    std::deque<bool> answers;
    QString openPath;
    QString savePath;
};

class RemoteSheetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Seeds the board's loopback address and port; call before MakeSheet.
    void PointAtBoard();
    void MakeSheet();
    void ShowPage(int index);

    QWidget* Page() const;
    template <typename T = QWidget>
    T* Control(int id) const {
        T* widget = Page()->findChild<T*>(QString::number(id));
        EXPECT_NE(widget, nullptr) << "no control " << id;
        return widget;
    }
    QAbstractButton* Button(int id) const { return Control<QAbstractButton>(id); }
    QLineEdit* Edit(int id) const { return Control<QLineEdit>(id); }
    QString Status() const { return Edit(1006)->text(); }
    void Click(int id);
    // Clicks "接続" and waits until the page is connected.
    void ConnectPage();
    bool PageWaiting() const;
    QString LastMessage() const {
        return host.messages.empty() ? QString() : host.messages.back().text;
    }

    TestBoard board;
    FakeHost host;
    MemoryProfileStore store;
    std::unique_ptr<CPS_display> sheet;
};

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }
std::string Sjis(const QString& text);

// What a screen reader hears as the widget's name.
QString AccessibleName(QWidget* widget);
// Runs an action (QAccessibleActionInterface's toggle or press) as an
// assistive tool would over AT-SPI.
void DoAccessibleAction(QWidget* widget, const QString& action);

}  // namespace glint::test
