// SPDX-License-Identifier: MIT
// An EditorHost for model tests: records messages and calls, answers
// questions and dialogs from queues set by the test.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "screen_buffers.h"

namespace glint {

// Stands in for the window behind the editor model. Calls that only inform are kept in lists or
// counters. Calls that ask first record what they were asked and then take the front of their
// queue, so a test must fill the queues before it runs the operation. An empty queue answers as No
// or Cancel, which lets an operation end without waiting for a user.
class RecordingEditorHost : public EditorHost {
public:
    // Comparable as a whole, so a test can match text and caption in one check.
    struct Message {
        std::string text;
        std::string caption;
        bool operator==(const Message&) const = default;
    };

    std::vector<Message> warnings;
    std::vector<Message> questions;
    std::deque<bool> answers;  // AskYesNo; No when empty
    int formUpdates = 0;
    int repaints = 0;
    bool previewTimerRunning = false;
    // Counts every call, including one made while no timer runs, which the flag alone could not
    // show.
    int previewTimerStops = 0;

    std::deque<LogFont> fontChoices;       // ChooseFont: Cancel when empty
    std::vector<LogFont> fontDialogs;      // what each font dialog started from
    std::deque<std::string> captureTexts;  // AskCaptureText: Cancel when empty
    std::vector<std::string> captureCaptions;
    std::deque<std::string> fileNames;  // both file dialogs: Cancel when empty
    std::vector<std::string> fileFilters;

    void ShowWarning(const std::string& text, const std::string& caption) override {
        warnings.push_back({text, caption});
    }
    bool AskYesNo(const std::string& text, const std::string& caption) override {
        // Noted before the queue is looked at, so a question that gets the default No is recorded
        // too.
        questions.push_back({text, caption});
        if (answers.empty()) return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    }
    void FormChanged() override { ++formUpdates; }
    void RepaintGrid() override { ++repaints; }
    void StartPreviewTimer() override { previewTimerRunning = true; }
    void StopPreviewTimer() override {
        previewTimerRunning = false;
        ++previewTimerStops;
    }
    bool ChooseFont(LogFont& font) override {
        // Keeps the font the dialog was opened with, since the choice overwrites it a few lines
        // down.
        fontDialogs.push_back(font);
        if (fontChoices.empty()) return false;
        font = fontChoices.front();
        fontChoices.pop_front();
        return true;
    }
    // On Cancel the caller's text stays as it was. The number passed in is ignored, so a queued
    // text is handed over at whatever length the test gave it.
    bool AskCaptureText(const std::string& caption, int, std::string& text) override {
        captureCaptions.push_back(caption);
        if (captureTexts.empty()) return false;
        text = captureTexts.front();
        captureTexts.pop_front();
        return true;
    }
    bool AskOpenFileName(const std::string& filter, const std::string&,
                         std::string& path) override {
        return NextFile(filter, path);
    }
    bool AskSaveFileName(const std::string& filter, const std::string&, const std::string&,
                         std::string& path) override {
        return NextFile(filter, path);
    }

private:
    // Serves the open and the save dialog from one queue, so a test that uses both has to queue
    // the names in the order the dialogs appear. On Cancel the path is left untouched.
    bool NextFile(const std::string& filter, std::string& path) {
        fileFilters.push_back(filter);
        if (fileNames.empty()) return false;
        path = fileNames.front();
        fileNames.pop_front();
        return true;
    }
};

}  // namespace glint
