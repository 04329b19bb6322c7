// SPDX-License-Identifier: MIT
#include "remote_page.h"

#include <QButtonGroup>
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

}  // namespace

RemotePage::RemotePage(const RemoteContext& context, int portId, int heightUnits, QWidget* parent)
    : QWidget(parent),
      FormBuilder(this, PageUnits()),
      context_(context),
      socket_(new CConnectSocket(this)),
      wait_(new WaitState(this)) {
    setFont(TemplateFont());
    setFixedSize(PageUnits().Size(kPageWidthUnits, heightUnits));

    // The buttons speak their texts, which change ("接続" becomes "接続中").
    constexpr int x = kRightColumn, w = kButtonWidth, h = kButtonHeight;
    using enum FormKind;
    const FormRow rows[] = {
        {PushCheck, kIdClock, remote_text::kClock, {x, 14, w, h}},
        {Edit, kIdHidden, "", {x, 132, w, h}, "応答"},
        {Push, kIdConnect, remote_text::kConnect, {x, 140, w, h}},
        {Edit, kIdAddress, "", {x, 170, w, h}},
        {Label, 0, remote_text::kAddress, {x, 160, w + 10, 9}, nullptr, kIdAddress},
        {Edit, portId, "", {x, 196, w, h}},
        {Label, 0, remote_text::kPort, {x, 186, w + 10, 9}, nullptr, portId},
        {Push, kIdDisconnect, remote_text::kDisconnect, {x, 222, w, h}},
        {ReadOnlyEdit, kIdStatus, "", {12, 221, 213, 14}, remote_text::kStatus},
    };
    Build(rows);
    clock_ = Get<QPushButton>(kIdClock);
    hidden_ = Get<QLineEdit>(kIdHidden);
    connect_ = Get<QPushButton>(kIdConnect);
    address_ = Get<QLineEdit>(kIdAddress);
    port_ = Get<QLineEdit>(portId);
    disconnect_ = Get<QPushButton>(kIdDisconnect);
    status_ = Get<QLineEdit>(kIdStatus);
    hidden_->hide();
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

void RemotePage::ConnectFinished(CConnectSocket*, bool ok) {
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

void RemotePage::PeerClosed(CConnectSocket*) {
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

void RemotePage::GroupModes(QRadioButton* standard, QRadioButton* split) {
    auto* group = new QButtonGroup(this);
    group->addButton(standard);
    group->addButton(split);
    standard->setChecked(true);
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
void RemotePage::OnReceived(CConnectSocket*, const QByteArray& text) {
    heardFromBoard_ = true;
    Received(text);
}

}  // namespace glint
