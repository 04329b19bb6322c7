// SPDX-License-Identifier: MIT
#include "board.h"

namespace glint {

// Ties the shared panel state to its host: colour changes and resets ask for a repaint, and a
// failed settings save becomes a warning. Host, clock and store are held by reference and must
// outlive the board.
Board::Board(BoardHost& h, Clock& c, ProfileStore& s)
    : host(h), clock(c), store(s), settings(LoadSettings(s)) {}

void Board::SetStripColour(Strip strip, uint8_t code, ColourRole role) {
    // The glint:: prefix reaches the free function; the bare name would find this member.
    if (glint::SetStripColour(colours, strip, code, role, systemWindowColour))
        host.RequestRepaint(true);
}

void Board::SetStripColours(Strip strip, uint8_t unlit, uint8_t lit, uint8_t background) {
    if (glint::SetStripColours(colours, strip, unlit, lit, background, systemWindowColour))
        host.RequestRepaint(true);
}

void Board::SetCommentColours() {
    SetStripColours(DotStripMain, settings.commentcolor_d, settings.commentcolor_e,
                    settings.commentcolor_b);
}

void Board::WarnIfSettingsNotSaved() {
    if (const auto failure = store.LastWriteError())
        host.ShowWarning(SettingsSaveFailedText(*failure), kSettingsSaveFailedCaption);
}

// Clears the columns before the repaint request.
void Board::ResetPanel() {
    BlankColumns(display, 0);
    display.DisplayKind = Kind::Comment;
    display.ScrollPos = 0;
    Repaint();
}

}  // namespace glint
