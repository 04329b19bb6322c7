// SPDX-License-Identifier: MIT
#include "remote_commands.h"

#include "frame_reader.h"
#include "protocol.h"
#include "remote_texts.h"

namespace glint {
namespace {

// Builds the tagged text of each command. Comment and split commands pass through Fit, which
// yields either the text or the byte limit that TooLongMessage can show.
OutgoingCommand Fit(CommandKind kind, std::string payload, size_t prefix) {
    std::string text = EncodeCommand(kind, payload);
    if (text.size() <= kMaxFrameText) return {std::move(text), 0};
    // Tag and prefix take their share of the frame, so the lower text of a split may be 6 bytes
    // shorter than a comment.
    return {std::string(), kMaxFrameText - kTagLength - prefix};
}

}  // namespace

OutgoingCommand CommentCommand(std::string_view comment) {
    return Fit(CommandKind::Comment, std::string(comment), 0);
}

OutgoingCommand SplitCommand(bool fixed, std::string_view headline, std::string_view lower) {
    return Fit(fixed ? CommandKind::SplitFixed : CommandKind::SplitScroll,
               EncodeSplitPayload(headline, lower), kHeadlineLength);
}

std::string SlideCommand(const ScreenWords& screen) {
    return EncodeCommand(CommandKind::Slide, EncodeSlide(screen));
}

std::string TooLongMessage(size_t maxText) {
    std::string message = remote_text::kTextTooLong;
    // The text must contain %1: replace throws std::out_of_range when find returns npos.
    message.replace(message.find("%1"), 2, std::to_string(maxText));
    return message;
}

}  // namespace glint
