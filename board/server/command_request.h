// SPDX-License-Identifier: MIT
// Requests of the web and MQTT remotes turned into command texts as the TCP
// remotes send them (tag + cp932 payload, within one frame), or refused with
// the reason. Both channels read a body here, field by field as the command
// catalogue lists them, so that they take and refuse exactly the same things.
#pragma once

#include <QByteArray>
#include <QString>

#include "bmp48.h"
#include "command_catalogue.h"

namespace glint {

using RequestFault = CommandFault;

struct CommandRequest {
    QByteArray wireText;  // tag + payload; empty when refused
    RequestFault fault = RequestFault::None;
    QString reason;  // why it was refused (Japanese, for the user)
    // A board command taken (no wire text): its values as the catalogue checked them.
    CommandValues values;

    bool Ok() const { return fault == RequestFault::None; }
};

// A body that is a JSON object with the entry's fields; for a command that
// needs no field, an empty body too.
CommandRequest RequestFromJson(const CommandEntry& entry, const QByteArray& body);
// A JSON object, or else the entry's plain-text short form.
CommandRequest RequestFromBody(const CommandEntry& entry, const QByteArray& body);
// A command of a 48 x 32 picture (its Columns field), which may also come as a
// PNG or BMP, or as the bare words in place of its JSON.
bool TakesPicture(const CommandEntry& entry);
// Its picture from a PNG or BMP file, as format says ("png", "bmp"); dark pixels lit.
CommandRequest PictureRequest(const CommandEntry& entry, const QByteArray& file,
                              const char* format);

// The built-in commands by their values (see the catalogue).
// "_comment": the text in cp932, refused when cp932 lacks a character of it,
// when it holds U+0000 (the wire's terminator) or when it does not fit one frame.
CommandRequest CommentRequest(const QString& text);
// "comspl_m", or "comspl_s" when fixed. The headline is cut and padded to 6
// bytes as the remote does; the lower text must fit the rest of the frame.
CommandRequest SplitRequest(const QString& headline, const QString& lower, bool fixed);
CommandRequest SlideRequest(const ScreenWords& screen);
CommandRequest ClockRequest(bool on);

// The bodies: {"text": "..."}; {"headline": "...", "lower": "...", "fixed": false}
// ("fixed" may be left out); {"on": true}; a slide as {"columns": [48 words]}
// or as the bare words (ParseSlideWords).
CommandRequest CommentFromJson(const QByteArray& body);
CommandRequest SplitFromJson(const QByteArray& body);
CommandRequest ClockFromJson(const QByteArray& body);
CommandRequest SlideFromBody(const QByteArray& body);
// A 48 x 32 picture, PNG or BMP as format says ("png", "bmp"); dark pixels lit.
CommandRequest SlideFromPicture(const QByteArray& file, const char* format);

}  // namespace glint
