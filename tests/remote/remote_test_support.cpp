// SPDX-License-Identifier: MIT
#include "remote_test_support.h"

#include <QAccessible>
#include <QHostAddress>
#include <QTabWidget>
#include <QtTest/QTest>

#include "frame_reader.h"
#include "qt_text.h"
#include "remote_page.h"

namespace glint::test {

// Supplies both ends of a widget test within one thread: a loopback listener that records what its
// clients send, and a fixture that works the sheet by control ids. Sockets move data while the
// event loop runs, so a frame or reply shows up after a wait, not right after the click that
// caused it. Frames, Reply and CloseNewest deal with the newest connection, while older ones keep
// their records. A test that connects seeds the port, makes the sheet, shows a page and then calls
// ConnectPage.
std::string Sjis(const QString& text) { return Cp932FromQString(text).value_or("?"); }

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

void DoAccessibleAction(QWidget* widget, const QString& action) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    ASSERT_NE(face, nullptr);
    QAccessibleActionInterface* actions = face->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(action)) << action.toStdString();
    actions->doAction(action);
}

TestBoard::TestBoard() {
    // Port 0 lets the system choose a free port, so tests running side by side don't collide.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            connections_.push_back(std::make_unique<Connection>());
            // The lambdas below keep this pointer. It stays valid when the vector grows, because
            // each Connection has its own heap block.
            Connection* c = connections_.back().get();
            c->socket = socket;
            connect(socket, &QTcpSocket::readyRead, this, [c] {
                const QByteArray bytes = c->socket->readAll();
                // TCP may split or join frames, so each connection's reader carries its partial
                // bytes over to the next read.
                c->reader.Feed(std::string_view(bytes.constData(), size_t(bytes.size())),
                               c->frames);
            });
            connect(socket, &QTcpSocket::disconnected, this, [c] { c->closed = true; });
        }
    });
}

TestBoard::~TestBoard() {
    for (const auto& c : connections_)
        if (c->socket) {
            // The sockets belong to server_, which outlives connections_; a late signal would
            // write into a freed Connection.
            c->socket->disconnect(this);
            c->socket->abort();
        }
    server_.close();
}

int TestBoard::OpenConnections() const {
    int open = 0;
    for (const auto& c : connections_) open += c->closed ? 0 : 1;
    return open;
}

const std::vector<std::string>& TestBoard::Frames() const {
    // Gives callers a valid reference even before a client has connected.
    static const std::vector<std::string> none;
    return connections_.empty() ? none : connections_.back()->frames;
}

std::vector<std::string> TestBoard::AllFrames() const {
    std::vector<std::string> all;
    for (const auto& c : connections_) all.insert(all.end(), c->frames.begin(), c->frames.end());
    return all;
}

void TestBoard::Reply(const std::string& text) {
    ASSERT_FALSE(connections_.empty());
    QTcpSocket* socket = connections_.back()->socket;
    ASSERT_NE(socket, nullptr);
    const auto frame = EncodeFrame(text);
    socket->write(frame->data(), qint64(frame->size()));
    socket->flush();
}

void TestBoard::CloseNewest() {
    ASSERT_FALSE(connections_.empty());
    if (QTcpSocket* socket = connections_.back()->socket) socket->close();
}

void RemoteSheetTest::SetUp() {}

void RemoteSheetTest::TearDown() { sheet.reset(); }

void RemoteSheetTest::PointAtBoard() {
    store.Seed("Data", "IpAddress", "127.0.0.1");
    store.Seed("Data", "PortNumber", std::to_string(board.Port()));
}

void RemoteSheetTest::MakeSheet() {
    sheet = std::make_unique<CPS_display>(store, host);
    sheet->show();
}

void RemoteSheetTest::ShowPage(int index) { sheet->Tabs()->setCurrentIndex(index); }

QWidget* RemoteSheetTest::Page() const { return sheet->Tabs()->currentWidget(); }

void RemoteSheetTest::Click(int id) {
    QAbstractButton* button = Button(id);
    ASSERT_NE(button, nullptr);
    // A mouse click on a disabled button would do nothing without a word.
    ASSERT_TRUE(button->isEnabled()) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

void RemoteSheetTest::ConnectPage() {
    const size_t before = board.Connections().size();
    Click(1000);
    ASSERT_TRUE(WaitFor([&] {
        return Button(1008)->isEnabled() && !static_cast<RemotePage*>(Page())->Connecting();
    }));
    // The page can see itself connected before the board has accepted, so both sides are awaited.
    ASSERT_TRUE(WaitFor([&] { return board.Connections().size() > before; }));
}

bool RemoteSheetTest::PageWaiting() const { return static_cast<RemotePage*>(Page())->Waiting(); }

}  // namespace glint::test
