// SPDX-License-Identifier: MIT
// The editor's document: the animation as it is opened and saved. It only
// mirrors the active screen buffer; all editing happens in EditorState.
#pragma once

#include <string>
#include <vector>

#include "screen_buffers.h"

namespace glint {

inline constexpr char kNotAnimationText[] = "aniファイルではありません。";

struct AniDocument {
    int length = kNewScreenCount * static_cast<int>(kAniBytesPerScreen);  // screen count x 192
    std::vector<AniScreen> screens = std::vector<AniScreen>(kAniMaxScreens, AniScreen{});

    int ScreenCount() const { return length / static_cast<int>(kAniBytesPerScreen); }
};

// A new document: 10 blank screens.
void NewDocument(AniDocument& doc);

// Mirror of the active buffer: its screens 1..count into the document.
void MirrorToDocument(const EditorState& s, AniDocument& doc);

// The document is ready (new or opened): the active buffer takes its screens,
// screen 1 becomes current; the other buffers are untouched.
void InitialUpdate(EditorState& s, EditorHost& host, const AniDocument& doc);

enum class OpenResult {
    Loaded,      // the document holds the file's screens
    Kept,        // an empty file: the document holds the active buffer and may take its name
    Refused,     // not an animation (its message shown): nothing changed
    Missing,     // no such file: nothing changed
    CannotRead,  // exists but cannot be read: nothing changed
};

// Loads path into the document. A file that fails the length check shows
// "aniファイルではありません。" and changes nothing: the document must never be
// bound to it, or a save would write the shown screens over the user's file.
// An empty file holds nothing to lose: the document keeps the active buffer's
// screens and the open completes silently.
OpenResult OpenDocument(const std::string& path, const EditorState& s, EditorHost& host,
                        AniDocument& doc);

// Mirrors the active buffer and writes it to path atomically. False when
// the file could not be written, errno telling why (the old file is then
// untouched).
bool SaveDocument(const std::string& path, const EditorState& s, AniDocument& doc);

}  // namespace glint
