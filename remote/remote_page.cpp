// SPDX-License-Identifier: MIT
#include "remote_page.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "connect_socket.h"
#include "profile_store.h"
#include "protocol.h"
#include "qt_text.h"
#include "remote_host.h"
#include "remote_texts.h"
#include "remote_ui.h"
#include "wait_state.h"

namespace glint {
namespace {

constexpr int kPageWidthUnits = 299;
constexpr int kRightColumn = 243;
constexpr int kButtonWidth = 43;
constexpr int kButtonHeight = 14;

QLabel* AddLabel(QWidget* parent, const char* text, int y, QLineEdit* buddy) {
    auto* label = new QLabel(Ui(text), parent);
    label->setGeometry(PageUnits().Rect(kRightColumn, y, kButtonWidth + 10, 9));
    label->setBuddy(buddy);
    buddy->setAccessibleName(label->text());
    return label;
}

}  // namespace

RemotePage::RemotePage(const RemoteContext& context, int portId, int heightUnits, QWidget* parent)
    : QWidget(parent),
      context_(context),
      socket_(new CConnectSocket(this)),
      wait_(new WaitState(this)) {
    setFont(TemplateFont());
    setFixedSize(PageUnits().Size(kPageWidthUnits, heightUnits));

    clock_ = new QPushButton(Ui(remote_text::kClock), this);
    clock_->setCheckable(true);
    Place(clock_, kIdClock, kRightColumn, 14, kButtonWidth, kButtonHeight);
    hidden_ = new QLineEdit(this);
    Place(hidden_, kIdHidden, kRightColumn, 132, kButtonWidth, kButtonHeight);
    hidden_->setAccessibleName(QStringLiteral("応答"));
    hidden_->hide();
    connect_ = new QPushButton(Ui(remote_text::kConnect), this);
    Place(connect_, kIdConnect, kRightColumn, 140, kButtonWidth, kButtonHeight);
    address_ = new QLineEdit(this);
    Place(address_, kIdAddress, kRightColumn, 170, kButtonWidth, kButtonHeight);
    AddLabel(this, remote_text::kAddress, 160, address_);
    port_ = new QLineEdit(this);
    Place(port_, portId, kRightColumn, 196, kButtonWidth, kButtonHeight);
    AddLabel(this, remote_text::kPort, 186, port_);
    disconnect_ = new QPushButton(Ui(remote_text::kDisconnect), this);
    Place(disconnect_, kIdDisconnect, kRightColumn, 222, kButtonWidth, kButtonHeight);
    status_ = new QLineEdit(this);
    status_->setReadOnly(true);
    Place(status_, kIdStatus, 12, 221, 213, 14);
    status_->setAccessibleName(Ui(remote_text::kStatus));
    // Their names follow their texts ("接続" becomes "接続中").
    for (QPushButton* button : {clock_, connect_, disconnect_}) button->setAutoDefault(false);
    // "切断" ends a wait for a reply that may never come.
    wait_->LetThrough(disconnect_);

    connect(connect_, &QPushButton::clicked, this, &RemotePage::ConnectClicked);
    connect(disconnect_, &QPushButton::clicked, this, &RemotePage::DisconnectClicked);
    // The state, not the click: keys and assistive tools switch it too.
    connect(clock_, &QPushButton::toggled, this, &RemotePage::ClockToggled);
    connect(address_, &QLineEdit::textEdited, this, &RemotePage::AddressEdited);
    connect(port_, &QLineEdit::textEdited, this, &RemotePage::PortEdited);
    connect(socket_, &CConnectSocket::ConnectFinished, this, &RemotePage::ConnectFinished);
    connect(socket_, &CConnectSocket::Closed, this, &RemotePage::PeerClosed);
    connect(socket_, &CConnectSocket::Received, this, &RemotePage::OnReceived);

    // The pages disable their own sending controls: they do not exist yet.
    connect_->setText(Ui(remote_text::kConnect));
    disconnect_->setEnabled(false);
    clock_->setEnabled(false);
}

RemotePage::~RemotePage() = default;

bool RemotePage::Waiting() const { return wait_->Active(); }

void RemotePage::LetClicksThroughWait(QWidget* widget) { wait_->LetThrough(widget); }

bool RemotePage::Connected() const { return context_.shared->connected && !connecting_; }

bool RemotePage::CanSend() const { return socket_->IsConnected(); }

bool RemotePage::Send(const std::string& text) { return socket_->SendText(text); }

void RemotePage::SetStatus(const QString& text) { status_->setText(text); }

void RemotePage::ClearStatus() {
    status_->setText(clockOn_ ? Ui(remote_text::kClockShowing) : QString());
}

void RemotePage::ShowShared() {
    const SharedConnection& shared = *context_.shared;
    address_->setText(QStringFromCp932(shared.address));
    portValue_ = shared.port;
    port_->setText(QString::number(portValue_));
    clockOn_ = shared.clockOn;
    clock_->setChecked(clockOn_);
    ClearStatus();
}

void RemotePage::Activate() {
    ShowShared();
    if (!context_.shared->connected) {
        ApplyDisconnected();
        return;
    }
    // Reconnects without the wait: the user sees "接続中" until it is up.
    connecting_ = true;
    connectByClick_ = false;
    ApplyConnecting();
    socket_->ConnectServer(portValue_, address_->text());
}

void RemotePage::Leave() {
    // The shared flag stays as it is, so the next page connects again.
    connecting_ = false;
    socket_->Close();
    ConnectionEnded();
}

void RemotePage::ConnectClicked() {
    connecting_ = true;
    connectByClick_ = true;
    wait_->Begin();
    connect_->setEnabled(false);
    socket_->ConnectServer(portValue_, address_->text());
}

void RemotePage::ConnectFinished(int, bool ok) {
    if (!connecting_) return;
    connecting_ = false;
    const bool byClick = connectByClick_;
    if (byClick) wait_->End();
    if (ok) {
        upSince_.start();
        heardFromBoard_ = false;
        context_.shared->connected = true;
        ApplyConnected();
        ConnectionUp(byClick);
        return;
    }
    socket_->Close();
    context_.shared->connected = false;
    ApplyDisconnected();
    ConnectionEnded();
    Host().Message(this, QString(), Ui(remote_text::kConnectFailed));
}

void RemotePage::DisconnectClicked() {
    connecting_ = false;
    socket_->Close();
    EndConnection();
}

void RemotePage::PeerClosed(int) {
    const bool refused =
        !heardFromBoard_ && upSince_.isValid() && upSince_.elapsed() < kRefusedWithinMs;
    upSince_.invalidate();
    socket_->Close();
    EndConnection();
    if (refused) Host().Message(this, QString(), Ui(remote_text::kBoardBusy));
}

void RemotePage::EndConnection() {
    context_.shared->connected = false;
    ApplyDisconnected();
    ConnectionEnded();
}

void RemotePage::ConnectionEnded() { wait_->End(); }

void RemotePage::ConnectionUp(bool) {}

void RemotePage::ApplyConnected() {
    connect_->setText(Ui(remote_text::kConnected));
    connect_->setEnabled(false);
    address_->setEnabled(false);
    port_->setEnabled(false);
    disconnect_->setEnabled(true);
    clock_->setEnabled(true);
    SetSendingEnabled(!clockOn_);
}

void RemotePage::ApplyDisconnected() {
    connect_->setText(Ui(remote_text::kConnect));
    connect_->setEnabled(true);
    address_->setEnabled(true);
    port_->setEnabled(true);
    disconnect_->setEnabled(false);
    clock_->setEnabled(false);
    SetSendingEnabled(false);
}

void RemotePage::ApplyConnecting() {
    ApplyConnected();
    // Until the connection is up only "切断" (which abandons it) works.
    clock_->setEnabled(false);
    SetSendingEnabled(false);
}

void RemotePage::AddressEdited(const QString& text) {
    context_.shared->address = EditTextToCp932(text);
    StoreAddress(Store(), context_.shared->address);
    ReportSettingsSave();
}

void RemotePage::PortEdited(const QString& text) {
    const QByteArray latin = text.toUtf8();
    const auto parsed = ParsePortText(std::string_view(latin.constData(), size_t(latin.size())));
    if (const auto* message = std::get_if<std::string>(&parsed)) {
        Host().Message(this, QString(), Ui(*message));
        port_->setFocus();
        port_->selectAll();
        return;
    }
    portValue_ = std::get<int>(parsed);
    context_.shared->port = portValue_;
    StorePort(Store(), portValue_);
    ReportSettingsSave();
}

void RemotePage::ReportSettingsSave() {
    // Settings are stored at every keystroke: a failure is told once, not
    // again until a save has gone through.
    const auto failure = Store().LastWriteError();
    if (failure && !failure->repeated)
        Host().Message(this, Ui(kSettingsSaveFailedCaption), Ui(SettingsSaveFailedText(*failure)));
}

void RemotePage::ClockToggled(bool checked) {
    // The page showing the shared state sets the button without a command.
    if (checked == clockOn_) return;
    clockOn_ = checked;
    Send(std::string(clockOn_ ? kTagClockOn : kTagClockOff));
    ClearStatus();
    ClockSwitched(clockOn_);
    context_.shared->clockOn = clockOn_;
}

// Each page has its own socket, so every signal it gets is the page's own.
void RemotePage::OnReceived(int, const QByteArray& text) {
    heardFromBoard_ = true;
    Received(text);
}

}  // namespace glint
