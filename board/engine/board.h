// SPDX-License-Identifier: MIT
// Everything the signboard's displays share: settings, panel content, colours,
// run flags and fonts, plus the host and clock they talk to. Each display's
// operations are free functions over a Board, one file per display.
#pragma once

#include <map>
#include <string>

#include "board_fonts.h"
#include "board_host.h"
#include "clock.h"
#include "display_settings.h"
#include "display_state.h"
#include "led_palette.h"
#include "profile_store.h"
#include "run_flags.h"
#include "sequence_state.h"

namespace glint {

// The file warnings already logged: a file that stays missing (or too large)
// is logged once, and again only when what is wrong with it changes or it was
// read well in between.
class FileNotices {
public:
    // True when text is news for path (and now noted).
    bool Note(const std::string& path, const std::string& text) {
        auto [at, added] = notes_.try_emplace(path, text);
        if (added) return true;
        if (at->second == text) return false;
        at->second = text;
        return true;
    }
    void Clear(const std::string& path) { notes_.erase(path); }

private:
    std::map<std::string, std::string> notes_;
};

// The programme's item last loaded from its files (or built: the banner), as
// the state report names it; texts in cp932.
struct LoadedItem {
    Kind kind = Kind::Comment;
    int item = 0;  // 1..10; 0 for the banner
    std::string headline;
    std::string text;
};

class Board {
public:
    // Loads every setting from the store (nothing is written).
    Board(BoardHost& host, Clock& clock, ProfileStore& store);

    BoardHost& host;
    Clock& clock;
    ProfileStore& store;

    DisplaySettings settings;
    DisplayState display;
    PanelColours colours;
    RunFlags flags;
    BoardFonts fonts;
    SequencerCursors cursors;
    ScheduleMemory scheduleMemory;
    Rgb systemWindowColour = kWhite;  // what white (the strips' mask) shows as
    // The content folder (native path), looked up afresh at every file, so a
    // folder replaced under the same name is the one read; empty: the
    // current folder.
    std::string folder;
    FileNotices fileNotices;
    LoadedItem loadedItem;

    // Where the item file `name` (cp932; an absolute path stays as it is) is read.
    std::string PathOf(const std::string& name) const {
        if (folder.empty() || (!name.empty() && name.front() == '/')) return name;
        return folder.back() == '/' ? folder + name : folder + "/" + name;
    }

    // Colour changes; a new window background repaints with erasing.
    void SetStripColour(Strip strip, uint8_t code, ColourRole role);
    void SetStripColours(Strip strip, uint8_t unlit, uint8_t lit, uint8_t background);
    void SetCommentColours();  // commentcolor_d/e/b on DotStripMain

    // Gives the board its fonts (16-dot, 32-dot, clock) from the settings;
    // the factory must outlive the board.
    void CreateFonts(GlyphSourceFactory& factory) { fonts.Create(factory, settings); }

    // Tells the user when the store's last save failed: the values just
    // written stay in use for this run, but the file still holds the old ones.
    void WarnIfSettingsNotSaved();

    void Repaint() { host.RequestRepaint(false); }
    // BlankColumns(0), DisplayKind 0, ScrollPos 0, repaint.
    void ResetPanel();
};

}  // namespace glint
