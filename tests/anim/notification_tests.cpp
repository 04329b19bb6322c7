// SPDX-License-Identifier: MIT
// Notifications take the panel over from the programme and give it back: the
// frames after one ends are the frames the programme would have shown had it
// never come, in every mode, and an alert does the same to a normal one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_status.h"
#include "command_worker.h"
#include "comment_display.h"
#include "notification_machine.h"
#include "programme_control.h"
#include "schedule_player.h"
#include "sequence_fixture.h"
#include "sequencer.h"

using namespace glint;
using namespace glint::testing;

namespace {

using Frames = std::vector<PanelSnapshot>;

// Which machine shows the programme, and where the notification lands.
enum class Programme { Normal, Schedule, Server };

// One row of NotificationResumes: the programme is stepped to a chosen point of a chosen item, and
// the notification is submitted there.
struct ShowCase {
    const char* name;
    Programme programme;
    Kind injectIn;      // the programme kind on show when the notification comes
    int stepsInto;      // how far into that item (steps)
    NotificationKind notice;
    bool fixed = false;  // a standing split
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ShowCase; failures then print the name instead of raw bytes.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

// Fills the fields for every kind at once, so that the same helper serves comment, split and
// slide. An empty id leaves the naming to the machine, and the tests then read it from the
// receipt.
Notification MakeNotice(NotificationKind kind, bool fixed = false, const std::string& id = {}) {
    Notification n;
    n.id = id;
    n.kind = kind;
    n.text = "NOTE";
    n.headline = "HEAD";
    n.fixed = fixed;
    // Even columns hold 0x80000001; in odd ones the shift drops the top bit and leaves 0x00000002,
    // so neighbouring columns differ.
    for (int c = 0; c < kPanelColumns; ++c) n.slide[size_t(c)] = 0x80000001u << (c % 2);
    n.seconds = 3;
    return n;
}

// A board running one programme, its notifications and a frame recorder.
struct Rig : SequenceFixture {
    // Members are built in the order they are declared: control takes references to sequencer,
    // player and notes, so it has to come after them.
    Programme programme;
    SequencerMachine sequencer{board};
    SchedulePlayer player{board};
    std::vector<std::string> replies;
    CommandWorker worker{board, [this](uint64_t, const std::string& r) { replies.push_back(r); }};
    std::vector<NotificationEvent> events;
    NotificationMachine notes{board, [this](const NotificationEvent& e) { events.push_back(e); }};
    ProgrammeControl control{board, sequencer, player, notes};

    // Two rigs made for the same Programme must start out identical, because the tests compare the
    // frames of one with the frames of the other. Anything that varies from run to run, such as
    // the real time, would break that; hence the fixed clock.
    explicit Rig(Programme p) : programme(p) {
        Select("1010000000", "0100000000", "1100000000");
        Types(true, true, true, true);
        DisplaySettings& s = board.settings;
        s.commentspeed = 11, s.splitspeed = 22, s.animatespeed = 33;
        f.clock.SetTime(12, 0, 0);
        switch (p) {
            case Programme::Normal:
                LoadStartupComment(board);
                sequencer.Start();
                break;
            case Programme::Schedule:
                board.flags.mode = RunMode::Schedule;
                board.flags.ScheduleActive = true;
                // Row 1 is due at the 12:00 set above, so the tick below starts it. Row 2 is for
                // 12:01, which the tests never let the clock reach.
                board.settings.schedule[1] = ScheduleRow{12, 0, "1,3", "2", "1"};
                board.settings.schedule[2] = ScheduleRow{12, 1, "2", "", ""};
                ScheduleTick(board, player);
                break;
            case Programme::Server:
                board.flags.mode = RunMode::Server;
                board.flags.serverScroll = ServerScroll::Running;
                // Tag and payload are joined as on the wire: "_commentAB" is the 8-byte tag and
                // "AB"; the split carries the six headline bytes "ABCDEF" and then "lower".
                for (const char* c : {"_commentAB", "comspl_mABCDEFlower", "_commentXYZ"})
                    worker.Enqueue(c, 1);
                break;
        }
    }

    PanelSnapshot Frame() const {
        return ShownPanel(board.display, board.colours, board.systemWindowColour);
    }

    // One step of the programme's machine; false when it has finished.
    bool ProgrammeStep() {
        // Stepping the programme while a notification holds the panel is a mistake in the test
        // itself, so it is reported here.
        EXPECT_TRUE(control.MayStep());
        switch (programme) {
            case Programme::Normal: return sequencer.Step().has_value();
            case Programme::Schedule: return player.Step().has_value();
            case Programme::Server: return worker.Step().has_value();
        }
        return false;
    }
    // May return fewer frames than steps: the step that reports the end adds none.
    Frames RunProgramme(int steps) {
        Frames frames;
        for (int i = 0; i < steps && ProgrammeStep(); ++i) frames.push_back(Frame());
        return frames;
    }
    // The notifications' steps until they give the panel back (bounded).
    Frames RunNotes(const std::function<void(int)>& atStep = {}) {
        Frames frames;
        for (int i = 0; i < 100000; ++i) {
            if (atStep) atStep(i);
            // The step that gives the panel back returns false and is not recorded, so the frames
            // hold only what was seen while a notification had the panel.
            if (!notes.Step()) return frames;
            frames.push_back(Frame());
        }
        ADD_FAILURE() << "the notifications never ended";
        return frames;
    }
    // Steps until the programme shows `kind` and has stepped `into` steps into it.
    int StepsTo(Kind kind, int into) {
        // Returns the number of steps taken, which a second rig replays with RunProgramme. If the
        // kind first shows at step 12, into = 0 returns 12 and into = 2 returns 14.
        int steps = 0, inKind = -1;
        while (steps < 20000) {
            EXPECT_TRUE(ProgrammeStep());
            ++steps;
            // Leaving the kind resets the count to -1, so only an unbroken stretch counts.
            inKind = board.display.DisplayKind == kind ? inKind + 1 : -1;
            if (inKind == into) return steps;
        }
        ADD_FAILURE() << "kind " << int(kind) << " never came";
        return steps;
    }
};

constexpr int kAfter = 900;  // programme steps compared after the notification: past a whole cycle

class NotificationResumes : public ::testing::TestWithParam<ShowCase> {};

}  // namespace

TEST_P(NotificationResumes, ProgrammeGoesOnFrameForFrame) {
    const ShowCase& c = GetParam();
    int k = 0;
    Frames expected;
    {
        // The reference run: the same programme without any notification. k is the point of
        // interruption, and expected begins with the step after it.
        Rig undisturbed(c.programme);
        k = undisturbed.StepsTo(c.injectIn, c.stepsInto);
        expected = undisturbed.RunProgramme(kAfter);
    }
    // Guards against a comparison that passes because the programme ended almost at once and left
    // little to compare.
    ASSERT_GT(expected.size(), 50u);

    Rig rig(c.programme);
    // Brings this rig to the exact step where the reference began recording.
    rig.RunProgramme(k);
    const PanelSnapshot paused = rig.Frame();
    const LoadedItem item = rig.board.loadedItem;
    const std::vector<std::string> repliesBefore = rig.replies;
    NotificationReceipt receipt = rig.notes.Submit(MakeNotice(c.notice, c.fixed));
    ASSERT_TRUE(receipt.Taken());
    EXPECT_EQ(receipt.place, 0u);
    // The programme is held from the moment of Submit, before the notification machine has taken
    // its first step.
    EXPECT_FALSE(rig.control.MayStep());

    const Frames during = rig.RunNotes([&](int i) {
        // Timer 1 keeps ticking within the same minute; the clock stays off the panel.
        if (c.programme == Programme::Schedule && i % 20 == 0) {
            // i / 20 % 50 runs from 0 to 49, so the seconds stay between 1 and 50 and the minute
            // never turns. Reaching 12:01 would make the second schedule row due and change the
            // frames.
            rig.f.clock.SetTime(12, 0, 1 + i / 20 % 50);
            EXPECT_FALSE(ScheduleTick(rig.board, rig.player));
        }
    });
    ASSERT_FALSE(during.empty());
    EXPECT_NE(during.front(), paused) << "the notification never reached the panel";
    // Exactly one pair of events: a repeated Shown or a missing Ended fails here.
    EXPECT_EQ(rig.events, (std::vector<NotificationEvent>{{receipt.id, NotificationChange::Shown},
                                                          {receipt.id, NotificationChange::Ended}}));
    EXPECT_EQ(rig.replies, repliesBefore) << "the interrupted command answered before its end";

    // Given back: the panel as it stood, and from the next step on the frames
    // the programme would have shown.
    EXPECT_TRUE(rig.control.MayStep());
    EXPECT_FALSE(rig.board.flags.NotificationShowing);
    // Checked before the programme steps again, so giving the panel back must itself restore the
    // picture.
    EXPECT_EQ(rig.Frame(), paused);
    EXPECT_EQ(rig.board.loadedItem.item, item.item);
    const Frames after = rig.RunProgramme(int(expected.size()));
    // Fails when the resumed programme ends sooner than the reference, before the loop would index
    // past the end.
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i], expected[i]) << "frame " << i << " after the notification ended";
}

// Each mode is interrupted both early and in the middle of movement, by notifications of differing
// kinds. The names become part of the test names, where GoogleTest requires them to be unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Modes, NotificationResumes,
    ::testing::Values(
        ShowCase{"NormalCommentAtItsFirstStep", Programme::Normal, Kind::Comment, 0,
                 NotificationKind::Comment},
        ShowCase{"NormalCommentMidScroll", Programme::Normal, Kind::Comment, 37,
                 NotificationKind::Split},
        ShowCase{"NormalSplitMidScroll", Programme::Normal, Kind::Split, 20,
                 NotificationKind::Comment},
        ShowCase{"NormalSplitUnderStandingSplit", Programme::Normal, Kind::Split, 5,
                 NotificationKind::Split, true},
        ShowCase{"NormalAnimationSecondScreen", Programme::Normal, Kind::Animation, 1,
                 NotificationKind::Slide},
        ShowCase{"NormalBannerMidScroll", Programme::Normal, Kind::TimeBanner, 100,
                 NotificationKind::Comment},
        ShowCase{"ScheduleCommentAtItsFirstStep", Programme::Schedule, Kind::Comment, 0,
                 NotificationKind::Slide},
        ShowCase{"ScheduleCommentMidScroll", Programme::Schedule, Kind::Comment, 41,
                 NotificationKind::Comment},
        ShowCase{"ScheduleSplitMidScroll", Programme::Schedule, Kind::Split, 30,
                 NotificationKind::Split},
        ShowCase{"ScheduleAnimationFirstScreen", Programme::Schedule, Kind::Animation, 0,
                 NotificationKind::Split, true},
        ShowCase{"ServerCommentMidScroll", Programme::Server, Kind::Comment, 25,
                 NotificationKind::Comment},
        ShowCase{"ServerSplitMidScroll", Programme::Server, Kind::Split, 12,
                 NotificationKind::Slide}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

namespace {

// One row of AlertInterrupts: normal is stepped normalSteps times, and then alert is submitted
// over it.
struct AlertCase {
    const char* name;
    Programme programme;
    int normalSteps;  // steps of the normal notification before the alert comes
    NotificationKind normal;
    NotificationKind alert;
};
void PrintTo(const AlertCase& c, std::ostream* os) { *os << c.name; }

class AlertInterrupts : public ::testing::TestWithParam<AlertCase> {};

// Both rigs run the programme this far before the normal notification, so its frames and the ones
// after it can be compared.
constexpr int kProgrammeSteps = 150;

}  // namespace

// The alert shows at once; then the normal one from its very start, and then
// the programme where it stood: the same frames as with the normal one alone.
TEST_P(AlertInterrupts, NormalOneShowsAgainFromItsStartThenTheProgramme) {
    const AlertCase& c = GetParam();
    Frames expected;
    {
        // The reference has the normal notification alone: all its frames from the first, followed
        // by the programme's frames after it.
        Rig alone(c.programme);
        alone.RunProgramme(kProgrammeSteps);
        ASSERT_TRUE(alone.notes.Submit(MakeNotice(c.normal, false, "usual")).Taken());
        expected = alone.RunNotes();
        const Frames programme = alone.RunProgramme(kAfter);
        expected.insert(expected.end(), programme.begin(), programme.end());
    }

    Rig rig(c.programme);
    rig.RunProgramme(kProgrammeSteps);
    ASSERT_TRUE(rig.notes.Submit(MakeNotice(c.normal, false, "usual")).Taken());
    Notification alert = MakeNotice(c.alert, false, "urgent");
    alert.priority = NotificationPriority::Alert;
    alert.text = "ALERT";
    // Copied once priority and text are set, so the second is an alert as well and differs only in
    // its id.
    Notification second = alert;
    second.id = "urgent2";
    using E = NotificationEvent;
    using C = NotificationChange;
    Frames after;
    bool alertsOver = false;
    for (int i = 0; i < 100000; ++i) {
        // Submitted before this pass's Step, so the normal one has had exactly c.normalSteps
        // steps. With 1, it has shown a single frame when the alert arrives.
        if (i == c.normalSteps) {
            EXPECT_EQ(rig.notes.Submit(alert).place, 0u) << "an alert goes before the normal one";
        }
        if (i == c.normalSteps + 1) {
            // Never interrupted: a second alert waits behind the first.
            EXPECT_EQ(rig.notes.Submit(second).place, 1u);
            EXPECT_EQ(rig.notes.Current()->id, "urgent");
        }
        // Remembers where this step's events begin, so that only the new ones are searched for the
        // end of the second alert.
        const size_t before = rig.events.size();
        // The last step still adds its Ended event before returning false; the full list is
        // checked after the loop.
        if (!rig.notes.Step()) break;
        for (size_t e = before; e < rig.events.size(); ++e)
            alertsOver = alertsOver || rig.events[e] == E{"urgent2", C::Ended};
        // The step that reports the end of urgent2 already counts, so it must itself show the
        // first frame of the normal notification. One blank frame in between would shift the whole
        // comparison.
        if (alertsOver) after.push_back(rig.Frame());
    }
    // Tops up with programme frames to the length of the reference, whose programme part is as
    // long as kAfter allows.
    const Frames programme = rig.RunProgramme(int(expected.size() - after.size()));
    after.insert(after.end(), programme.begin(), programme.end());
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i], expected[i]) << "frame " << i << " after the alerts ended";
    // The interruption gives "usual" no Ended event. It is reported as Shown a second time and
    // ends once, so a listener must accept a repeated Shown for the same id.
    EXPECT_EQ(rig.events, (std::vector<E>{{"usual", C::Shown},
                                          {"urgent", C::Shown},
                                          {"urgent", C::Ended},
                                          {"urgent2", C::Shown},
                                          {"urgent2", C::Ended},
                                          {"usual", C::Shown},
                                          {"usual", C::Ended}}));
}

// Interrupts after a single step as well as in mid-scroll, including a comment by another comment,
// where only the text tells the two apart.
INSTANTIATE_TEST_SUITE_P(
    Modes, AlertInterrupts,
    ::testing::Values(
        AlertCase{"NormalCommentAfterOneStep", Programme::Normal, 1, NotificationKind::Comment,
                  NotificationKind::Comment},
        AlertCase{"NormalCommentMidScrollBySlide", Programme::Normal, 30,
                  NotificationKind::Comment, NotificationKind::Slide},
        AlertCase{"NormalSplitMidScrollByComment", Programme::Normal, 17,
                  NotificationKind::Split, NotificationKind::Comment},
        AlertCase{"NormalSlideStandingBySplit", Programme::Normal, 1, NotificationKind::Slide,
                  NotificationKind::Split},
        AlertCase{"ScheduleCommentMidScroll", Programme::Schedule, 25, NotificationKind::Comment,
                  NotificationKind::Comment},
        AlertCase{"ScheduleSplitBySlide", Programme::Schedule, 9, NotificationKind::Split,
                  NotificationKind::Slide},
        AlertCase{"ServerCommentBySplit", Programme::Server, 12, NotificationKind::Comment,
                  NotificationKind::Split}),
    [](const ::testing::TestParamInfo<AlertCase>& info) { return std::string(info.param.name); });
