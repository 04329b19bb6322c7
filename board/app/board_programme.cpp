// SPDX-License-Identifier: MIT
#include "board_programme.h"

#include "led_output_sender.h"
#include "output_settings.h"

namespace glint {

// Carries out hub commands on the signboard window and keeps one value of its own, the brightness:
// read from the stored settings at construction, added to the window's state, and on a change
// stored before the LED sender gets it.
BoardProgramme::BoardProgramme(CSignboardDlg& dialog, LedOutputSender* led)
    : dialog_(dialog),
      led_(led),
      brightness_(LoadOutputSettings(dialog.board().store.Own()).Brightness) {}

ProgrammeState BoardProgramme::State(const BoardStatus& server) const {
    (void)server;  // the window reads its own server's status
    ProgrammeState state = dialog_.State();
    state.brightness = brightness_;
    return state;
}

PanelSnapshot BoardProgramme::Panel() const {
    const Board& b = dialog_.board();
    return ShownPanel(b.display, b.colours, b.systemWindowColour);
}

NotificationReceipt BoardProgramme::Notify(Notification notification) {
    return dialog_.Notify(std::move(notification));
}

void BoardProgramme::SetBrightness(int value) {
    Board& b = dialog_.board();
    brightness_ = value;
    {
        // The inner block ends the batch before the save check below it.
        ProfileWriteBatch batch(b.store);
        b.store.Own().SetText(kSectionOutput, "Brightness", std::to_string(value));
    }
    b.WarnIfSettingsNotSaved();
    if (!led_) return;
    // The same two fields main.cpp fills for painted panels; keep them in step.
    PaintParams params;
    params.systemWindowColour = b.systemWindowColour;
    params.paintCommentKind = dialog_.PaintsCommentKind();
    led_->SetBrightness(value, b.display, b.colours, params);
}

}  // namespace glint
