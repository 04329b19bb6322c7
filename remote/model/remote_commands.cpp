// SPDX-License-Identifier: MIT
#include "remote_commands.h"

#include "command_catalogue.h"

namespace glint {
namespace {

// The edits hold cp932 already; the catalogue checks the frame.
OutgoingCommand Fit(std::string_view name, const CommandValues& values) {
    // The name must be one the catalogue holds, because the result of Find is dereferenced
    // directly.
    CommandOutcome outcome = RemoteCommands().Build(*RemoteCommands().Find(name), values, true);
    if (outcome.Ok()) return {std::move(outcome.wireText), 0};
    // Refused() tests for empty text, so the empty string marks the refusal; maxText gives the
    // caller the limit to pass to TooLongMessage.
    return {std::string(), outcome.maxText};
}

}  // namespace

OutgoingCommand CommentCommand(std::string_view comment) {
    CommandValues values;
    values.texts["text"] = std::string(comment);
    return Fit(kCommentCommand, values);
}

OutgoingCommand SplitCommand(bool fixed, std::string_view headline, std::string_view lower) {
    CommandValues values;
    // The headline goes in as given; this function does not shorten it itself.
    values.texts["headline"] = std::string(headline);
    values.texts["lower"] = std::string(lower);
    values.flags["fixed"] = fixed;
    return Fit(kSplitCommand, values);
}

std::string SlideCommand(const ScreenWords& screen) {
    CommandValues values;
    values.columns = screen;
    // A screen carries no typed text of varying length, so the bare wire text is returned, without
    // a maxText.
    return RemoteCommands().Build(*RemoteCommands().Find(kSlideCommand), values).wireText;
}

std::string TooLongMessage(size_t maxText) { return command_text::TooLong(maxText); }

}  // namespace glint
