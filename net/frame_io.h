// SPDX-License-Identifier: MIT
// Frames on a QTcpSocket: the one place where frames meet the socket, shared by
// the client and the accepted end.
#pragma once

#include <QTcpSocket>
#include <string>
#include <string_view>
#include <vector>

#include "frame_reader.h"

namespace glint {

// Queues header and text as one write and pushes it to the kernel at once; Qt
// writes any remainder as soon as the socket can take it. False when the
// socket is not connected or the text is longer than a frame can carry.
bool WriteFrame(QTcpSocket& socket, std::string_view text);

// Reads everything available into reader; appends completed texts to frames.
// False on a protocol error.
bool ReadFrames(QTcpSocket& socket, FrameReader& reader, std::vector<std::string>& frames);

// Short commands must leave at once, not wait for Nagle to coalesce them.
void SetLowDelay(QTcpSocket& socket);

// Closes a connection with a reset, whatever was sent or not yet read, so the
// client can tell a refusal from a board that took its bytes and then went
// away (which closes in order).
void ResetConnection(QTcpSocket& socket);

}  // namespace glint
