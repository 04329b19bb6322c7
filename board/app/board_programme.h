// SPDX-License-Identifier: MIT
// The board commands carried out on the signboard window and its LED
// outputs: what the command hub asks of the running board.
#pragma once

#include "board_commands.h"
#include "signboard_dlg.h"

namespace glint {

class LedOutputSender;

class BoardProgramme : public BoardSteering {
public:
    // led may be null (no LED output): brightness is then only stored.
    BoardProgramme(CSignboardDlg& dialog, LedOutputSender* led);

    RunMode Mode() const override { return dialog_.board().flags.mode; }
    ProgrammeState State(const BoardStatus& server) const override;
    PanelSnapshot Panel() const override;
    NotificationReceipt Notify(Notification notification) override;
    bool Dismiss(const std::string& id) override { return dialog_.Dismiss(id); }
    size_t DismissAll() override { return dialog_.DismissAll(); }
    size_t ClearQueue() override { return dialog_.ClearQueue(); }
    void SwitchMode(RunMode mode) override { dialog_.SwitchMode(mode); }
    ControlResult Next() override { return dialog_.Next(); }
    ControlResult Play(Kind kind, int item) override { return dialog_.Play(kind, item); }
    void SetPaused(bool paused) override { dialog_.SetProgrammePaused(paused); }
    void SetDisplayOn(bool on) override { dialog_.SetDisplayOn(on); }
    void SetBrightness(int value) override;

private:
    CSignboardDlg& dialog_;
    LedOutputSender* led_;
    int brightness_;  // as stored; told in the state
};

}  // namespace glint
