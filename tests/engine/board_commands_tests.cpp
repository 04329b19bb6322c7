// SPDX-License-Identifier: MIT
// The board commands carried out against a board that records what it was
// asked, the answers they give, and the commands of the wire outside server mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_commands.h"

using namespace glint;

namespace {

// Requests that act on the board append one line to calls and return a preset answer from the
// public fields or a fixed count, so a test can choose the board's reply beforehand and compare
// the exact requests afterwards. Mode, State and Panel leave no line, so a command may look at the
// board without upsetting those comparisons.
class Recorder : public BoardSteering {
public:
    RunMode mode = RunMode::Normal;
    std::vector<std::string> calls;
    std::vector<Notification> notified;
    NotificationReceipt receipt{NotificationRefusal::None, "n1", 2};
    ControlResult control{true, "", false};
    bool dismissed = true;

    RunMode Mode() const override { return mode; }
    ProgrammeState State(const BoardStatus&) const override { return {}; }
    PanelSnapshot Panel() const override { return {}; }
    // The notification is recorded before the receipt is returned, so a refused one counts in
    // notified as well.
    NotificationReceipt Notify(Notification n) override {
        notified.push_back(n);
        calls.push_back("notify");
        return receipt;
    }
    bool Dismiss(const std::string& id) override {
        calls.push_back("dismiss " + id);
        return dismissed;
    }
    // This count differs from the 3 of ClearQueue, so an answer built from the wrong call shows
    // up.
    size_t DismissAll() override {
        calls.push_back("dismiss all");
        return 4;
    }
    size_t ClearQueue() override {
        calls.push_back("clear");
        return 3;
    }
    void SwitchMode(RunMode m) override { calls.push_back(std::string("mode ") + RunModeName(m)); }
    ControlResult Next() override {
        calls.push_back("next");
        return control;
    }
    ControlResult Play(Kind kind, int item) override {
        // The kind is written as its number, so the expected "play 2 4" depends on the order of
        // the values in Kind.
        calls.push_back("play " + std::to_string(int(kind)) + " " + std::to_string(item));
        return control;
    }
    void SetPaused(bool p) override { calls.push_back(p ? "pause" : "resume"); }
    void SetDisplayOn(bool on) override { calls.push_back(on ? "on" : "off"); }
    void SetBrightness(int v) override { calls.push_back("brightness " + std::to_string(v)); }
};

// Takes a command down the text path: the entry is looked up, its text is read into values, and
// the values are run against the board. The command must be one that RemoteCommands() holds,
// because the entry found is dereferenced at once.
BoardAnswer Carry(Recorder& board, std::string_view command, const char* text) {
    const CommandEntry& entry = *RemoteCommands().Find(command);
    const CommandOutcome read = RemoteCommands().FromText(entry, text);
    EXPECT_TRUE(read.Ok()) << command << ": " << read.reason;
    return RunBoardCommand(entry, read.values, board);
}

}  // namespace

TEST(BoardCommands, EachCommandAsksTheBoardOnceAndAnswersWhatItDid) {
    struct Case {
        std::string_view command;
        const char* text;
        const char* call;
        int status;
        std::vector<std::pair<std::string, BoardAnswer::Value>> fields;
    } cases[] = {
        {kNotifyCommand, "閉店", "notify", 202, {{"id", std::string("n1")}, {"place", int64_t(2)}}},
        {kDismissCommand, "n7", "dismiss n7", 200, {{"dismissed", int64_t(1)}}},
        {kDismissCommand, "", "dismiss ", 200, {{"dismissed", int64_t(1)}}},
        {kClearCommand, "", "clear", 200, {{"dropped", int64_t(3)}}},
        {kModeCommand, "server", "mode server", 202, {{"mode", std::string("server")}}},
        {kNextCommand, "", "next", 200, {}},
        {kPlayCommand, "animation 4", "play 2 4", 200, {}},
        {kPauseCommand, "", "pause", 200, {{"paused", true}}},
        {kResumeCommand, "", "resume", 200, {{"paused", false}}},
        {kDisplayCommand, "off", "off", 200, {{"on", false}}},
        {kBrightnessCommand, "40", "brightness 40", 200, {{"brightness", int64_t(40)}}},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each row keeps calls to that row's requests, so equality with a
        // one-element list proves that the board was asked exactly once.
        Recorder board;
        const BoardAnswer answer = Carry(board, c.command, c.text);
        EXPECT_EQ(board.calls, std::vector<std::string>{c.call}) << c.command;
        EXPECT_EQ(answer.status, c.status) << c.command;
        EXPECT_EQ(answer.fields, c.fields) << c.command;
    }
    // The mode the board already runs in is not switched again.
    Recorder board;
    // Recorder starts in RunMode::Normal, so this asks for the current mode. The status is the
    // same 202 as for a real switch; the empty call list is what tells them apart.
    EXPECT_EQ(Carry(board, kModeCommand, "normal").status, 202);
    EXPECT_TRUE(board.calls.empty());
    // Every notification at once (the JSON form only).
    CommandValues all;
    // The values are filled by hand because Carry goes through the text form. With the flag set
    // DismissAll is called instead of Dismiss, and its 4 becomes the dismissed field, where a
    // single dismissal answers 1.
    all.flags["all"] = true;
    const BoardAnswer ended = RunBoardCommand(*RemoteCommands().Find(kDismissCommand), all, board);
    EXPECT_EQ(board.calls, std::vector<std::string>{"dismiss all"});
    EXPECT_EQ(ended.fields,
              (std::vector<std::pair<std::string, BoardAnswer::Value>>{{"dismissed", int64_t(4)}}));
}

TEST(BoardCommands, RefusalsCarryTheBoardsWordsAndTheirStatus) {
    Recorder board;
    // A control result that failed becomes a 409, and its words reach the answer unchanged.
    board.control = {false, "番組が動いていません", false};
    EXPECT_EQ(Carry(board, kNextCommand, "").status, 409);
    EXPECT_EQ(Carry(board, kNextCommand, "").error, "番組が動いていません");
    board.dismissed = false;
    EXPECT_EQ(Carry(board, kDismissCommand, "n9").status, 404);
    // An empty id is still handed to Dismiss, so the board decides whether there was something to
    // end, and its false gives 404 here too.
    EXPECT_EQ(Carry(board, kDismissCommand, "").status, 404);
    const struct {
        NotificationRefusal refusal;
        int status;
    } refusals[] = {{NotificationRefusal::QueueFull, 503},
                    {NotificationRefusal::IdTaken, 409},
                    {NotificationRefusal::BadRepeat, 422}};
    for (const auto& r : refusals) {
        // The recorder now refuses with this row's reason, giving no id and place 0. The reason
        // alone must decide both the status and the error text.
        board.receipt = {r.refusal, {}, 0};
        const BoardAnswer answer = Carry(board, kNotifyCommand, "x");
        EXPECT_EQ(answer.status, r.status);
        EXPECT_EQ(answer.error, NotificationRefusalText(r.refusal));
    }
    // Nothing to show: refused before the board is asked.
    const size_t asked = board.notified.size();
    // With no text, headline or columns the answer is 400. The loop above left three entries in
    // notified, and that number must not grow.
    EXPECT_EQ(RunBoardCommand(*RemoteCommands().Find(kNotifyCommand), {}, board).status, 400);
    EXPECT_EQ(board.notified.size(), asked);
}

TEST(BoardCommands, TheFieldsGivenChooseTheNotificationsKind) {
    CommandValues comment;
    comment.texts = {{"text", "a"}, {"id", "x"}, {"priority", "alert"}};
    comment.numbers = {{"repeat", 3}};
    CommandValues split;
    // The headline's trailing spaces are part of the value and must come through untrimmed.
    split.texts = {{"headline", "H     "}, {"lower", "b"}};
    split.flags = {{"fixed", true}};
    // An explicit 0 has to stay 0. The comment above leaves seconds out and gets
    // kDefaultNotificationSeconds, so "given as zero" and "not given" are different cases.
    split.numbers = {{"seconds", 0}};
    CommandValues slide;
    // Text is given next to the columns on purpose: the columns take precedence and the kind is
    // Slide.
    slide.texts = {{"text", "ignored"}};
    slide.columns = ScreenWords{};
    (*slide.columns)[0] = 1;
    std::string reason;
    const auto c = NotificationFromValues(comment, reason);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->kind, NotificationKind::Comment);
    EXPECT_EQ(c->text, "a");
    EXPECT_EQ(c->id, "x");
    EXPECT_EQ(c->priority, NotificationPriority::Alert);
    EXPECT_EQ(c->repeat, 3);
    EXPECT_EQ(c->seconds, kDefaultNotificationSeconds);
    const auto s = NotificationFromValues(split, reason);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, NotificationKind::Split);
    EXPECT_EQ(s->headline, "H     ");
    EXPECT_EQ(s->text, "b");
    EXPECT_TRUE(s->fixed);
    EXPECT_EQ(s->seconds, 0);
    EXPECT_EQ(s->priority, NotificationPriority::Normal);
    const auto p = NotificationFromValues(slide, reason);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->kind, NotificationKind::Slide);
    EXPECT_EQ(p->slide[0], 1u);
    EXPECT_FALSE(NotificationFromValues({}, reason));
    EXPECT_FALSE(reason.empty());
}

TEST(BoardCommands, CommandsOfTheWireOutsideServerModeNameTheModeAndPointToNotify) {
    const CommandEntry& comment = *RemoteCommands().Find(kCommentCommand);
    const CommandEntry& notify = *RemoteCommands().Find(kNotifyCommand);
    const struct {
        RunMode mode;
        const char* words;
    } modes[] = {{RunMode::Normal, "通常モード"}, {RunMode::Schedule, "スケジュールモード"}};
    for (const auto& m : modes) {
        // An empty result means the command may go on; a filled one is the complete refusal to
        // send back.
        const auto refused = RefuseOutsideServerMode(comment, m.mode);
        ASSERT_TRUE(refused) << m.words;
        EXPECT_EQ(refused->status, 409);
        // The mode's name and the hint are searched for separately, so the sentence around them
        // can change without breaking the test.
        EXPECT_NE(refused->error.find(m.words), std::string::npos) << refused->error;
        EXPECT_NE(refused->error.find("notify"), std::string::npos) << refused->error;
        // The same modes let notify through, so the refusal depends on the command as well as on
        // the mode.
        EXPECT_FALSE(RefuseOutsideServerMode(notify, m.mode));
    }
    EXPECT_FALSE(RefuseOutsideServerMode(comment, RunMode::Server));
}
