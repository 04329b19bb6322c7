// SPDX-License-Identifier: MIT
// A command of one text added to the process's command catalogue for a test's
// time: what a channel delivers of it lands in `performed`.
#pragma once

#include <string>
#include <vector>

#include "command_catalogue.h"

namespace glint::testing {

class AddedCommand {
public:
    AddedCommand(std::string name, std::string tag, bool answered = true) : name_(std::move(name)) {
        CommandEntry entry;
        entry.name = name_;
        entry.fields = {{"text", FieldType::Text}};
        entry.fromText = WholeTextAs("text");
        entry.tags = {std::move(tag)};
        entry.answered = answered;
        entry.perform = [this](std::string_view payload) { performed.emplace_back(payload); };
        added_ = RemoteCommands().Add(std::move(entry));
    }
    ~AddedCommand() { RemoteCommands().Remove(name_); }
    AddedCommand(const AddedCommand&) = delete;
    AddedCommand& operator=(const AddedCommand&) = delete;

    bool Added() const { return added_; }
    const CommandEntry& Entry() const { return *RemoteCommands().Find(name_); }

    std::vector<std::string> performed;  // payloads in cp932, in the order they ran

private:
    std::string name_;
    bool added_ = false;
};

}  // namespace glint::testing
