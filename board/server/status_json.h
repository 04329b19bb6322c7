// SPDX-License-Identifier: MIT
// The board's status and panel as the web and MQTT remotes publish them.
#pragma once

#include <QImage>
#include <QJsonObject>

#include "board_commands.h"
#include "board_status.h"
#include "programme_control.h"

namespace glint {

// {"mode", "showing", "headline", "text", "running", "queue", "clock"}
QJsonObject StatusJson(const BoardStatus& status);
// What the panel shows in any mode, with the queue and clock of server mode:
// {"mode", "showing", "item", "headline", "text", "row", "paused",
//  "notification" (its id, or ""), "interrupted" ({"showing", "item",
//  "headline", "text"} or null), "running", "queue", "clock"}
QJsonObject StateJson(const ProgrammeState& state, const BoardStatus& server);
// A command's answer: its fields, or {"error": why}.
QJsonObject AnswerJson(const BoardAnswer& answer);
// {"columns": [48 words of 8 lowercase hex digits, bit 31 the top row],
//  "lit", "litLower", "unlit", "background": "#rrggbb"}
QJsonObject PanelJson(const PanelSnapshot& panel);
// One pixel per dot, 48 x 32: lit dots in their band's lit colour, the others unlit.
QImage PanelImage(const PanelSnapshot& panel);

}  // namespace glint
