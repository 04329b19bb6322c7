// SPDX-License-Identifier: MIT
// What the remote's three pages have in common: the connection controls
// (connect, disconnect, address, port, clock, status line, hidden reply
// edit), the page's own socket, and the shared connection. Each page opens
// its connection when it becomes active and closes it when it is left.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QWidget>
#include <string>

#include "form_builder.h"
#include "remote_settings.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace glint {

class CConnectSocket;
class ProfileStore;
class RemoteHost;
class WaitState;

// Control ids shared by the three templates.
inline constexpr int kIdConnect = 1000;
inline constexpr int kIdHidden = 1002;
inline constexpr int kIdAddress = 1004;
inline constexpr int kIdStatus = 1006;
inline constexpr int kIdDisconnect = 1008;
inline constexpr int kIdClock = 1018;

struct RemoteContext {
    SharedConnection* shared = nullptr;
    ProfileStore* store = nullptr;
    RemoteHost* host = nullptr;
};

// A page places its controls in the pages' dialog units.
class RemotePage : public QWidget, protected FormBuilder {
    Q_OBJECT

public:
    // portId: the port edit's id, which differs per template.
    RemotePage(const RemoteContext& context, int portId, int heightUnits, QWidget* parent);
    ~RemotePage() override;

    void Activate();  // the page becomes the active one
    void Leave();     // another page becomes active

    bool Connecting() const { return connecting_; }
    bool Waiting() const;
    // Clicks on widget (and its children) go through while the page waits
    // for a reply: the sheet's page tabs.
    void LetClicksThroughWait(QWidget* widget);

    // A close this soon after the connection came up, before the board said
    // anything, is the board refusing a client it has no place for.
    static constexpr qint64 kRefusedWithinMs = 2000;

protected:
    // The page's sending controls follow the connection (and the clock).
    virtual void SetSendingEnabled(bool on) = 0;
    // The user switched the clock; the command has gone.
    virtual void ClockSwitched(bool on) = 0;
    virtual void Received(const QByteArray& text) = 0;
    // The connection closed, was closed, or was never made: waits end here.
    virtual void ConnectionEnded();
    // A connection is up; byClick when the user pressed connect.
    virtual void ConnectionUp(bool byClick);

    bool CanSend() const;
    // One command; false when there is no connection.
    bool Send(const std::string& text);
    void SetStatus(const QString& text);
    void ClearStatus();  // empty, or the clock's text while it is on
    bool ClockOn() const { return clockOn_; }
    bool Connected() const;
    WaitState& Wait() { return *wait_; }
    RemoteHost& Host() { return *context_.host; }
    ProfileStore& Store() { return *context_.store; }
    // After a settings write: tells the user when the settings file could not
    // be written.
    void ReportSettingsSave();
    QLineEdit* HiddenEdit() { return hidden_; }
    // The page's "標準" and "スプリット" buttons: one group, "標準" chosen.
    void GroupModes(QRadioButton* standard, QRadioButton* split);

private:
    void ConnectClicked();
    void DisconnectClicked();
    void ConnectFinished(CConnectSocket* socket, bool ok);
    void PeerClosed(CConnectSocket* socket);
    void AddressEdited(const QString& text);
    void PortEdited(const QString& text);
    void ClockToggled(bool checked);
    void OnReceived(CConnectSocket* socket, const QByteArray& text);

    void ShowShared();
    void ApplyConnected();
    void ApplyDisconnected();
    void ApplyConnecting();
    void EndConnection();

    RemoteContext context_;
    CConnectSocket* socket_;
    WaitState* wait_;
    QPushButton* connect_;
    QPushButton* disconnect_;
    QLineEdit* address_;
    QLineEdit* port_;
    QPushButton* clock_;
    QLineEdit* status_;
    QLineEdit* hidden_;
    int portValue_ = 0;
    bool clockOn_ = false;
    bool connecting_ = false;
    bool connectByClick_ = false;
    // Since the connection came up, and whether the board has sent a frame.
    QElapsedTimer upSince_;
    bool heardFromBoard_ = false;
};

}  // namespace glint
