// SPDX-License-Identifier: MIT
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "connect_socket.h"
#include "listen_socket.h"
#include "net_test_support.h"

using namespace glint;
using namespace std::string_literals;
using test::WaitFor;

namespace {

// One signal from the listener. The text is filled for Received and left empty for accepted and
// closed connections.
struct ServerEvent {
    quint64 connection;
    std::string text;
};

// A listener on a free port that records what it sees.
class ListenerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 lets the system choose, so tests running side by side do not collide; the real
        // number is read back for the clients.
        ASSERT_TRUE(listener.StartListening(0));
        port = listener.Port();
        ASSERT_NE(port, 0);
        QObject::connect(&listener, &CListenSocket::Received,
                         [this](quint64 connection, const QByteArray& text) {
                             received.push_back({connection, text.toStdString()});
                         });
        QObject::connect(&listener, &CListenSocket::ConnectionAccepted, [this](quint64 connection) {
            accepted.push_back({connection, ""});
        });
        QObject::connect(&listener, &CListenSocket::ConnectionClosed, [this](quint64 connection) {
            closed.push_back({connection, ""});
        });
    }

    // A connected client whose received texts are collected.
    struct Client {
        // The slots in Connect() keep a plain pointer to this struct, so it lives on the heap and
        // may not be copied or moved; only the unique_ptr around it travels.
        std::unique_ptr<CConnectSocket> socket = std::make_unique<CConnectSocket>();
        std::vector<std::string> texts;
        bool closed = false;
    };
    std::unique_ptr<Client> Connect() {
        auto client = std::make_unique<Client>();
        Client* c = client.get();
        QObject::connect(c->socket.get(), &CConnectSocket::Received,
                         [c](CConnectSocket*, const QByteArray& text) {
                             c->texts.push_back(text.toStdString());
                         });
        QObject::connect(c->socket.get(), &CConnectSocket::Closed,
                         [c](CConnectSocket*) { c->closed = true; });
        // The spy is in place before ConnectServer(), so even a result signalled during that call
        // is counted.
        QSignalSpy finished(c->socket.get(), &CConnectSocket::ConnectFinished);
        c->socket->ConnectServer(port);
        EXPECT_TRUE(WaitFor([&] { return finished.count() == 1; }));
        // ConnectFinished carries the socket and then whether it succeeded, so both are checked.
        EXPECT_EQ(finished.value(0).value(0).value<CConnectSocket*>(), c->socket.get());
        EXPECT_TRUE(finished.value(0).value(1).toBool());
        return client;
    }

    // A client that writes raw bytes.
    std::unique_ptr<QTcpSocket> RawConnect() {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
        // This blocks without running the listener's slots. The kernel completes the handshake
        // from the backlog, so the socket can be connected before the listener has accepted it;
        // tests that need the connection number must wait for accepted.
        EXPECT_TRUE(socket->waitForConnected(15000));
        return socket;
    }

    CListenSocket listener;
    int port = 0;
    std::vector<ServerEvent> received, accepted, closed;
};

// TCP_NODELAY as the kernel holds it for the socket an endpoint owns.
bool NoDelayOn(const QObject& endpoint) {
    // Finds the QTcpSocket among the endpoint's QObject children, so it depends on the endpoint
    // being its socket's parent.
    const auto* socket = endpoint.findChild<QTcpSocket*>();
    if (!socket) return false;
    int value = 0;
    socklen_t size = sizeof value;
    // A failed getsockopt counts as off, so an error cannot pass for the option being set.
    return getsockopt(static_cast<int>(socket->socketDescriptor()), IPPROTO_TCP, TCP_NODELAY,
                      &value, &size) == 0 &&
           value != 0;
}

std::vector<std::string> Texts(const std::vector<ServerEvent>& events) {
    std::vector<std::string> texts;
    for (const auto& e : events) texts.push_back(e.text);
    return texts;
}

}  // namespace

TEST_F(ListenerFixture, CommandAndReplyTravelBothWays) {
    auto client = Connect();
    // The client may learn of the connection before the listener has accepted it, so accepted[0]
    // is read only after this wait.
    ASSERT_TRUE(WaitFor([&] { return accepted.size() == 1; }));
    ASSERT_NE(listener.Accepted(accepted[0].connection), nullptr);
    // Both ends let each short frame leave at once instead of waiting on Nagle.
    EXPECT_TRUE(NoDelayOn(*client->socket));
    EXPECT_TRUE(NoDelayOn(*listener.Accepted(accepted[0].connection)));

    EXPECT_TRUE(client->socket->SendText("_commentこんにちは"));
    // An empty text is a real frame of length 1, just the terminator, and arrives as an empty
    // text. A header of length 0 is another matter and yields no text.
    EXPECT_TRUE(client->socket->SendText(""));
    ASSERT_TRUE(WaitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(Texts(received), (std::vector<std::string>{"_commentこんにちは", ""}));
    EXPECT_EQ(received[0].connection, accepted[0].connection);

    EXPECT_TRUE(listener.SendText(received[0].connection, "ok"));
    // Both texts came over one connection, so both replies go to the same client, in the order
    // they were sent.
    EXPECT_TRUE(listener.SendText(received[1].connection, "second"));
    ASSERT_TRUE(WaitFor([&] { return client->texts.size() == 2; }));
    EXPECT_EQ(client->texts, (std::vector<std::string>{"ok", "second"}));
}

TEST_F(ListenerFixture, TextsLongerThanAFrameAreRefusedWhole) {
    auto client = Connect();
    const std::string longest(kMaxFrameText, 'x');
    // The refused text goes first: had any part of it been written, the stream would be out of
    // step and the longest text would not arrive intact.
    EXPECT_FALSE(client->socket->SendText(longest + "x"));
    EXPECT_TRUE(client->socket->SendText(longest));
    ASSERT_TRUE(WaitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].text, longest);
    EXPECT_FALSE(listener.SendText(received[0].connection, longest + "x"));
}

TEST_F(ListenerFixture, FramesSurviveAnySplitOfTheStream) {
    auto raw = RawConnect();
    // Five headers but four texts: the bare 00 00 after "a" announces nothing and must be passed
    // over without disturbing the next frame.
    const std::string stream = EncodeFrame("a").value() + "\x00\x00"s +
                               EncodeFrame("clock_on").value() + EncodeFrame("b").value() +
                               EncodeFrame("c").value();
    // One byte per write, then the last two frames in a single write.
    const size_t tail = stream.size() - 2 * EncodeFrame("b").value().size();
    for (size_t i = 0; i < tail; ++i) {
        raw->write(stream.data() + i, 1);
        raw->flush();
        // Each byte is pushed out of Qt's buffer before the next is written; otherwise they could
        // gather there and leave as one block.
        raw->waitForBytesWritten(1000);
    }
    raw->write(stream.data() + tail, static_cast<qint64>(stream.size() - tail));
    ASSERT_TRUE(WaitFor([&] { return received.size() == 4; }));
    EXPECT_EQ(Texts(received), (std::vector<std::string>{"a", "clock_on", "b", "c"}));
}

TEST_F(ListenerFixture, ServesEightClientsAtOnceAndClosesTheNinthAtOnce) {
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < CListenSocket::kMaxConnections; ++i) clients.push_back(Connect());
    // All eight must be accepted before the ninth comes, or it might not be the one that is turned
    // away.
    ASSERT_TRUE(WaitFor([&] { return accepted.size() == 8; }));
    EXPECT_EQ(listener.OpenConnections(), 8);

    // An idle client holds nobody up: the last one's text arrives and its
    // reply reaches it alone.
    ASSERT_TRUE(clients[7]->socket->SendText("from eighth"));
    ASSERT_TRUE(WaitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].connection, accepted[7].connection);
    EXPECT_TRUE(listener.SendText(received[0].connection, "ok"));
    ASSERT_TRUE(WaitFor([&] { return clients[7]->texts.size() == 1; }));

    QSignalSpy refused(&listener, &CListenSocket::ConnectionRefused);
    auto ninth = RawConnect();  // the handshake completes in the backlog
    const std::string frame = EncodeFrame("from ninth").value();
    ninth->write(frame.data(), static_cast<qint64>(frame.size()));
    // The ninth sees its connection end although it had already sent a whole frame. That frame is
    // not delivered: the next text received, further down, is the one from the client that takes
    // the free place.
    ASSERT_TRUE(WaitFor([&] { return ninth->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(accepted.size(), 8u);
    EXPECT_TRUE(closed.empty());  // the eight stay open

    // A place that frees up takes the next client.
    const quint64 firstConnection = accepted[0].connection;
    clients[0]->socket->Close();
    ASSERT_TRUE(WaitFor([&] { return closed.size() == 1; }));
    EXPECT_EQ(closed[0].connection, firstConnection);
    auto next = Connect();
    ASSERT_TRUE(WaitFor([&] { return accepted.size() == 9; }));
    ASSERT_TRUE(next->socket->SendText("from next"));
    ASSERT_TRUE(WaitFor([&] { return received.size() == 2; }));
    // The ninth was never accepted, so the ninth entry in accepted, index 8, is this new client.
    EXPECT_EQ(received[1].connection, accepted[8].connection);

    // A late reply for the closed connection goes nowhere, not to its successor.
    EXPECT_FALSE(listener.SendText(firstConnection, "stale"));
    EXPECT_TRUE(listener.SendText(received[1].connection, "ok"));
    ASSERT_TRUE(WaitFor([&] { return !next->texts.empty(); }));
    EXPECT_EQ(next->texts, std::vector<std::string>{"ok"});
    // Client 0 has closed and client 7 got its own "ok"; the six between them must have heard
    // nothing.
    for (size_t i = 1; i < 7; ++i) EXPECT_TRUE(clients[i]->texts.empty()) << i;
}

TEST_F(ListenerFixture, OversizedHeaderClosesOnlyThatConnection) {
    auto raw = RawConnect();
    // 0x0401 announces 1025 bytes, one more than the 1024 a full frame takes. The body is sent
    // complete, so the connection ends because of the length and not for want of data.
    const std::string bytes = EncodeFrame("before").value() + "\x04\x01"s + std::string(1025, 'x');
    raw->write(bytes.data(), static_cast<qint64>(bytes.size()));
    raw->flush();
    ASSERT_TRUE(WaitFor([&] { return raw->state() == QAbstractSocket::UnconnectedState; }));
    ASSERT_TRUE(WaitFor([&] { return closed.size() == 1; }));
    // The good frame in front of the bad header is still delivered, even when both arrive in one
    // read.
    EXPECT_EQ(Texts(received), std::vector<std::string>{"before"});

    // The listener goes on serving.
    EXPECT_TRUE(listener.IsListening());
    auto next = Connect();
    ASSERT_TRUE(next->socket->SendText("next"));
    ASSERT_TRUE(WaitFor([&] { return received.size() == 2; }));
    EXPECT_EQ(received[1].text, "next");
}

TEST_F(ListenerFixture, AbruptCloseMidFrameLeavesTheListenerServing) {
    auto raw = RawConnect();
    // The header promises 16 bytes and only the 4 of "half" follow. The size is given because the
    // literal starts with a zero byte.
    raw->write("\x00\x10half", 6);
    raw->flush();
    // Waiting here makes sure the listener knows the connection before it is aborted, so that
    // there is a close to report.
    ASSERT_TRUE(WaitFor([&] { return accepted.size() == 1; }));
    raw->abort();
    ASSERT_TRUE(WaitFor([&] { return closed.size() == 1; }));
    EXPECT_TRUE(received.empty());
    auto next = Connect();
    ASSERT_TRUE(next->socket->SendText("next"));
    ASSERT_TRUE(WaitFor([&] { return received.size() == 1; }));
}

TEST_F(ListenerFixture, ClientHearsWhenTheServerEndsTheConnection) {
    auto client = Connect();
    ASSERT_TRUE(WaitFor([&] { return accepted.size() == 1; }));
    // The client asked for nothing here; it has to learn of the end through its own Closed signal.
    listener.Close(accepted[0].connection, CloseReason::Flood);
    ASSERT_TRUE(WaitFor([&] { return client->closed; }));
    EXPECT_FALSE(client->socket->IsConnected());
    EXPECT_FALSE(client->socket->SendText("late"));
    ASSERT_EQ(closed.size(), 1u);
    // Reconnecting with the same object works.
    QSignalSpy finished(client->socket.get(), &CConnectSocket::ConnectFinished);
    client->socket->ConnectServer(port, "127.0.0.1");
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1; }));
    EXPECT_TRUE(finished.value(0).value(1).toBool());
    ASSERT_TRUE(WaitFor([&] { return accepted.size() == 2; }));
}

TEST(CConnectSocket, RefusedConnectionIsReportedWithItsSocket) {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    probe.close();  // nothing listens there now

    CConnectSocket socket;
    QSignalSpy finished(&socket, &CConnectSocket::ConnectFinished);
    // A connection that never opened reports only its failed attempt; Closed belongs to
    // connections that were open.
    QSignalSpy closedSpy(&socket, &CConnectSocket::Closed);
    socket.ConnectServer(port, "127.0.0.1");
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.value(0).value(0).value<CConnectSocket*>(), &socket);
    EXPECT_FALSE(finished.value(0).value(1).toBool());
    EXPECT_FALSE(socket.IsConnected());
    EXPECT_FALSE(socket.SendText("x"));
    EXPECT_EQ(closedSpy.count(), 0);
}

TEST(CConnectSocket, WireBytesAreHeaderTextAndTerminatorInOrder) {
    test::RawServer server;
    CConnectSocket socket;
    QSignalSpy finished(&socket, &CConnectSocket::ConnectFinished);
    socket.ConnectServer(server.Port(), "127.0.0.1");
    ASSERT_TRUE(WaitFor([&] { return finished.count() == 1; }));
    ASSERT_TRUE(socket.SendText(""));
    ASSERT_TRUE(socket.SendText("ok"));
    // The empty text takes 3 bytes, 00 01 00, and "ok" takes 5, 00 03 6F 6B 00: 8 in all. The
    // length counts the terminator but not the header itself.
    ASSERT_TRUE(WaitFor([&] { return server.raw.size() == 8; }));
    EXPECT_EQ(server.raw.toStdString(), "\x00\x01\x00\x00\x03ok\x00"s);
}

TEST(CListenSocket, PortInUseIsReported) {
    CListenSocket first;
    ASSERT_TRUE(first.StartListening(0));
    CListenSocket second;
    // Port() gives the number the system chose for the first listener, so the clash is certain.
    EXPECT_FALSE(second.StartListening(first.Port()));
    EXPECT_FALSE(second.IsListening());
}

TEST_F(ListenerFixture, ListeningAgainDropsTheOldClientAndServesTheNewPort) {
    auto client = Connect();
    ASSERT_TRUE(WaitFor([&] { return accepted.size() == 1; }));
    ASSERT_TRUE(listener.StartListening(0));
    // No wait here: StartListening() reports the old connection as closed before it returns. The
    // client at the other end hears of it later, through its event loop.
    ASSERT_EQ(closed.size(), 1u);
    ASSERT_TRUE(WaitFor([&] { return client->closed; }));
    // Connect() reads this member, so it must follow the listener to its new port.
    port = listener.Port();
    auto next = Connect();
    ASSERT_TRUE(next->socket->SendText("new port"));
    ASSERT_TRUE(WaitFor([&] { return received.size() == 1; }));
    ASSERT_EQ(accepted.size(), 2u);
    EXPECT_EQ(received[0].connection, accepted[1].connection);
}

TEST_F(ListenerFixture, ConnectionOfAReplacedListenerNeverMatchesAClientOfTheNext) {
    auto client = Connect();
    ASSERT_TRUE(WaitFor([&] { return accepted.size() == 1; }));
    const quint64 old = accepted[0].connection;

    // The port setting changed: a new listener serves the next client.
    CListenSocket next;
    ASSERT_TRUE(next.StartListening(0));
    // The fixture's own listener is still running; changing port sends the next Connect() to the
    // new one instead.
    port = next.Port();
    QSignalSpy nextAccepted(&next, &CListenSocket::ConnectionAccepted);
    auto newClient = Connect();
    ASSERT_TRUE(WaitFor([&] { return nextAccepted.count() == 1; }));
    // Connection numbers must differ between listeners too, not just within one. If each listener
    // counted from the same start, a late reply to the old client would reach the new one.
    EXPECT_NE(nextAccepted.value(0).value(0).toULongLong(), old);
    // A reply that a command of the old connection still owes goes nowhere.
    EXPECT_FALSE(next.SendText(old, "stale"));
    EXPECT_TRUE(next.SendText(nextAccepted.value(0).value(0).toULongLong(), "own"));
    ASSERT_TRUE(WaitFor([&] { return !newClient->texts.empty(); }));
    EXPECT_EQ(newClient->texts, std::vector<std::string>{"own"});
}

namespace {

// Sends 1000-byte frames, each numbered at its start, until the socket holds
// some back (the peer reads nothing meanwhile, so the kernel's buffers fill
// first); the number sent.
int SendUntilHeldBack(const std::function<bool(const std::string&)>& send,
                      const std::function<qint64()>& heldBack) {
    // Sender and receiver share this thread, and the loop never returns to the event loop, so the
    // receiver cannot drain anything while it runs. The two callbacks let the same loop serve a
    // client socket and a listener's connection.
    int sent = 0;
    // The limit of 100000 frames, about 100 MB, ends the loop if the socket never holds anything
    // back; that case gives -1, as a refused send does.
    while (heldBack() == 0 && sent < 100000) {
        std::string text = std::to_string(sent);
        // Frame 12 becomes "12xxx...". The x after the digits matters to the callers: looking for
        // "12x" at the start cannot match frame 123.
        text.resize(1000, 'x');
        if (!send(text)) return -1;
        ++sent;
    }
    return heldBack() > 0 ? sent : -1;
}

}  // namespace

// Close() promises that what was handed over still leaves: a close may follow
// a burst of frames the peer has not taken yet.
TEST_F(ListenerFixture, FramesSentJustBeforeTheClientClosesAllArrive) {
    auto client = Connect();
    ASSERT_TRUE(WaitFor([&] { return accepted.size() == 1; }));
    CConnectSocket& socket = *client->socket;
    const int sent = SendUntilHeldBack([&](const std::string& t) { return socket.SendText(t); },
                                       [&] { return socket.BytesToWrite(); });
    // With -1 there would be nothing held back at the close, and the test would prove nothing.
    ASSERT_GT(sent, 0);
    socket.Close();
    // The listener reports the close after it has read the stream to its end, so by then every
    // frame must be in received.
    ASSERT_TRUE(WaitFor([&] { return closed.size() == 1; }));
    ASSERT_EQ(received.size(), size_t(sent));
    // rfind with position 0 only looks at the start, so 0 means the text begins with that number.
    // Numbering starts at 0, so the last frame carries sent - 1.
    EXPECT_EQ(received.back().text.rfind(std::to_string(sent - 1) + "x", 0), 0u);
}

TEST_F(ListenerFixture, FramesSentJustBeforeTheBoardClosesInOrderAllArrive) {
    auto raw = RawConnect();
    ASSERT_TRUE(WaitFor([&] { return accepted.size() == 1; }));
    const quint64 connection = accepted[0].connection;
    // The listener's side has no BytesToWrite() to ask here, so the test looks at the QTcpSocket
    // inside the connection.
    const auto* held = listener.Accepted(connection)->findChild<QTcpSocket*>();
    ASSERT_NE(held, nullptr);
    const int sent =
        SendUntilHeldBack([&](const std::string& t) { return listener.SendText(connection, t); },
                          [&] { return held->bytesToWrite(); });
    ASSERT_GT(sent, 0);
    // ListenerEnded is one of the reasons that close in order; a reason that resets would throw
    // away what is still held back.
    listener.Close(connection, CloseReason::ListenerEnded);

    QByteArray bytes;
    // Reading and waiting must alternate: the board can send the rest only as this client makes
    // room for it.
    ASSERT_TRUE(WaitFor([&] {
        bytes += raw->readAll();
        return raw->state() == QAbstractSocket::UnconnectedState;
    }));
    // Bytes that came in together with the disconnect may still lie in the socket's buffer after
    // the last pass.
    bytes += raw->readAll();
    FrameReader reader;
    std::vector<std::string> frames;
    ASSERT_TRUE(reader.Feed(std::string_view(bytes.constData(), size_t(bytes.size())), frames));
    ASSERT_EQ(frames.size(), size_t(sent));
    EXPECT_EQ(frames.back().rfind(std::to_string(sent - 1) + "x", 0), 0u);
    // A stream cut in the middle of a frame would leave the reader waiting for the rest; the frame
    // count alone would not show that.
    EXPECT_FALSE(reader.InFrame());
}

namespace {

// A plain client socket, so the test sees its end's TCP state as the kernel
// holds it, untouched by Qt's event loop.
class PlainClient {
public:
    // A blocking connect is enough: the kernel answers for the listening socket, so no event loop
    // needs to run. If socket() fails, fd_ is -1 and connect is not tried.
    explicit PlainClient(int port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = fd_ >= 0 && ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~PlainClient() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The object owns the descriptor; a copy would close it a second time, perhaps after the
    // number had gone to another socket.
    PlainClient(const PlainClient&) = delete;
    PlainClient& operator=(const PlainClient&) = delete;
    bool Connected() const { return connected_; }
    // TCP_CLOSE_WAIT: the board closed in order; TCP_CLOSE: it reset.
    int State() const {
        // TCP_INFO asks the kernel without reading from the socket, so looking at the state does
        // not change it. A failed call gives -1, which matches no TCP state.
        tcp_info info{};
        socklen_t size = sizeof info;
        return getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &size) == 0 ? info.tcpi_state : -1;
    }
    bool Write(const char* bytes, size_t size) const {
        // MSG_NOSIGNAL turns a write to a dead connection into an error return; without it SIGPIPE
        // would end the whole test program. A partial send counts as failure as well.
        return ::send(fd_, bytes, size, MSG_NOSIGNAL) == ssize_t(size);
    }

private:
    int fd_;
    bool connected_ = false;
};

}  // namespace

// A client cut for a fault is reset at once, so its next write fails and
// nothing of it is read again; only the two reasons that are nobody's fault
// close in order.
TEST_F(ListenerFixture, AConnectionClosedForAFaultIsResetAndOthersCloseInOrder) {
    // Each reason with the state the client's kernel should reach: TCP_CLOSE after a reset,
    // TCP_CLOSE_WAIT after an orderly end, where the client's own half stays open.
    const struct {
        CloseReason reason;
        int clientState;
    } cases[] = {
        {CloseReason::Flood, TCP_CLOSE},           {CloseReason::HalfFrame, TCP_CLOSE},
        {CloseReason::BadFrame, TCP_CLOSE},        {CloseReason::GaveWay, TCP_CLOSE},
        {CloseReason::NoLongerAllowed, TCP_CLOSE}, {CloseReason::ListenerEnded, TCP_CLOSE_WAIT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CloseReasonText(c.reason));
        PlainClient client(port);
        ASSERT_TRUE(client.Connected());
        // Both conditions are needed: a new entry in accepted gives the number to close, and one
        // open connection shows that the previous round's is gone.
        ASSERT_TRUE(WaitFor([&] { return !accepted.empty() && listener.OpenConnections() == 1; }));
        const size_t closedBefore = closed.size();
        listener.Close(accepted.back().connection, c.reason);
        // The listener reports the close during the call itself, whatever the reason, so no wait
        // comes before this check.
        EXPECT_EQ(closed.size(), closedBefore + 1);
        ASSERT_TRUE(WaitFor([&] { return client.State() == c.clientState; }))
            << "client state " << client.State();
        const std::string frame = EncodeFrame("zzzzzzzz").value();
        // Only a reset makes the write fail. After an orderly close the client may still send and
        // its kernel would accept the bytes, so nothing is asked of it in that case.
        if (c.clientState == TCP_CLOSE) {
            EXPECT_FALSE(client.Write(frame.data(), frame.size()));
        }
        // Without this the next round's wait would be met by the old entry, and Close() would get
        // a number that is already finished.
        accepted.clear();
    }
    EXPECT_TRUE(received.empty());
}

// Peers that never close their end keep a socket closing in order waiting
// for them; past kMaxLingering at once, the oldest is reset.
TEST_F(ListenerFixture, AtMostSixteenClosingSocketsWaitForTheirPeers) {
    // Four more than may linger, so with a limit of 16 there are 20 clients and the first four
    // must give way.
    constexpr int kClients = FramedConnection::kMaxLingering + 4;
    std::vector<std::unique_ptr<PlainClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<PlainClient>(port));
        ASSERT_TRUE(clients.back()->Connected());
        ASSERT_TRUE(WaitFor([&] { return accepted.size() == size_t(i + 1); }));
        listener.Close(accepted.back().connection, CloseReason::ListenerEnded);
        // Waiting for each orderly close in turn fixes the order in which the sockets begin to
        // linger, and so which ones count as the oldest.
        ASSERT_TRUE(WaitFor([&] { return clients.back()->State() == TCP_CLOSE_WAIT; })) << i;
    }
    EXPECT_EQ(FramedConnection::Lingering(), FramedConnection::kMaxLingering);
    for (int i = 0; i < kClients; ++i) {
        // With 20 clients and a limit of 16 the border is 4: clients 0 to 3 were reset, and 4 to
        // 19 still see an orderly close.
        const int expected =
            i < kClients - FramedConnection::kMaxLingering ? TCP_CLOSE : TCP_CLOSE_WAIT;
        EXPECT_TRUE(WaitFor([&] { return clients[size_t(i)]->State() == expected; }))
            << "client " << i << " state " << clients[size_t(i)]->State();
    }
    // Once their peers close, the lingering sockets go.
    clients.clear();
    // The count is kept for the class and not per listener, so emptying it here also leaves no
    // sockets behind for a later test. The wait runs the event loop, through which each socket
    // learns that its peer has closed.
    EXPECT_TRUE(WaitFor([] { return FramedConnection::Lingering() == 0; }));
}
