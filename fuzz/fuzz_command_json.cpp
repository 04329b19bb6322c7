// SPDX-License-Identifier: MIT
// The JSON bodies of the web remote and of MQTT (comment, split, clock,
// slide, and every command of the catalogue with its short form) on
// arbitrary bytes. Checks: a request taken is one frame of the wire, read
// back by the wire's decoder as the command asked for; a request refused
// says why and sends nothing; the same bytes give the same answer.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "command_request.h"
#include "frame_reader.h"
#include "protocol.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void Taken(const glint::CommandRequest& made, const std::vector<glint::CommandKind>& kinds) {
    if (!made.Ok()) {
        Check(made.wireText.isEmpty() && !made.reason.isEmpty());
        return;
    }
    Check(!made.wireText.isEmpty() && size_t(made.wireText.size()) <= glint::kMaxFrameText);
    Check(!made.wireText.contains('\0'));
    const glint::Command command = glint::DecodeCommand(made.wireText.toStdString());
    bool known = false;
    for (const glint::CommandKind kind : kinds) known = known || command.kind == kind;
    Check(known);
    if (command.kind == glint::CommandKind::Slide)
        Check(glint::DecodeSlide(command.payload).has_value());
    if (command.kind == glint::CommandKind::SplitScroll ||
        command.kind == glint::CommandKind::SplitFixed)
        Check(glint::DecodeSplitPayload(command.payload).has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    using K = glint::CommandKind;
    const glint::CommandRequest comment = glint::CommentFromJson(body);
    Taken(comment, {K::Comment});
    Taken(glint::SplitFromJson(body), {K::SplitScroll, K::SplitFixed});
    Taken(glint::ClockFromJson(body), {K::ClockOn, K::ClockOff});
    Taken(glint::SlideFromBody(body), {K::Slide});
    Taken(glint::CommentRequest(QString::fromUtf8(body)), {K::Comment});
    // MQTT's reading, for every command of the catalogue: JSON, or the short form.
    for (const glint::CommandEntry* entry : glint::RemoteCommands().Entries()) {
        const glint::CommandRequest made = glint::RequestFromBody(*entry, body);
        if (!entry->Queued()) {
            // A board command sends nothing on the wire: taken, or refused with its reason.
            Check(made.wireText.isEmpty() && made.Ok() == made.reason.isEmpty());
            continue;
        }
        std::vector<glint::CommandKind> kinds;
        for (const std::string& tag : entry->tags) kinds.push_back(glint::DecodeCommand(tag).kind);
        Taken(made, kinds);
    }
    const glint::CommandRequest again = glint::CommentFromJson(body);
    Check(again.wireText == comment.wireText && again.reason == comment.reason);
    return 0;
}
