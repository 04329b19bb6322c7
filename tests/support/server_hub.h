// SPDX-License-Identifier: MIT
// The command hub of a board in server mode without its window, for the
// channels' in-process tests: what the server shows, server mode's queue, and
// no programme to steer (the board commands are the end-to-end tests').
#pragma once

#include "board_hub.h"
#include "board_server.h"

namespace glint::testing {

class ServerOnly : public BoardSteering {
public:
    explicit ServerOnly(const BoardServer& server) : server_(server) {}
    RunMode Mode() const override { return RunMode::Server; }
    ProgrammeState State(const BoardStatus& status) const override {
        ProgrammeState state;
        state.mode = status.mode;
        state.shown = {ShowingName(status.showing), 0, status.headline, status.text};
        return state;
    }
    PanelSnapshot Panel() const override { return server_.Panel(); }
    NotificationReceipt Notify(Notification) override {
        return {NotificationRefusal::QueueFull, {}, 0};
    }
    bool Dismiss(const std::string&) override { return false; }
    size_t DismissAll() override { return 0; }
    size_t ClearQueue() override { return 0; }
    void SwitchMode(RunMode) override {}
    ControlResult Next() override { return {}; }
    ControlResult Play(Kind, int) override { return {}; }
    void SetPaused(bool) override {}
    void SetDisplayOn(bool) override {}
    void SetBrightness(int) override {}

private:
    const BoardServer& server_;
};

// The hub over server, told of its panel changes.
struct ServerHub {
    explicit ServerHub(BoardServer& server) : steering(server), hub(steering) {
        hub.SetServer(&server);
        QObject::connect(&server, &BoardServer::PanelChanged, &hub, &BoardHub::NotePanelChanged);
    }
    ServerOnly steering;
    BoardHub hub;
};

}  // namespace glint::testing
