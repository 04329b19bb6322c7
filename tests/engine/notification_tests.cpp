// SPDX-License-Identifier: MIT
// Notifications take the panel over from the programme and give it back: the
// frames after one ends are the frames the programme would have shown had it
// never come, in every mode, and an alert does the same to a normal one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board_status.h"
#include "clock_display.h"
#include "command_worker.h"
#include "comment_display.h"
#include "notification_machine.h"
#include "programme_control.h"
#include "schedule_player.h"
#include "sequence_fixture.h"
#include "sequencer.h"

using namespace glint;
using namespace glint::testing;

namespace glint {
// gtest finds this by the namespace of ShownItem, so it has to stand in glint. Failed comparisons
// then show the fields and not raw bytes.
void PrintTo(const ShownItem& s, std::ostream* os) {
    *os << s.showing << " item " << s.item << " headline \"" << s.headline << "\" text \"" << s.text
        << '"';
}
}  // namespace glint

namespace {

using Frames = std::vector<PanelSnapshot>;

// Which machine shows the programme, and where the notification lands.
enum class Programme { Normal, Schedule, Server };

// One point at which a notification breaks in: the programme is run until injectIn has been on
// show for stepsInto further steps, then a notice of the given kind is submitted.
struct ShowCase {
    const char* name;
    Programme programme;
    Kind injectIn;  // the programme kind on show when the notification comes
    // 0 is the very step that brings the item on.
    int stepsInto;  // how far into that item (steps)
    NotificationKind notice;
    bool fixed = false;  // a standing split
};

void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

// Fills text, headline and slide whatever the kind, so one helper serves them all and tests change
// just the field they are about.
Notification MakeNotice(NotificationKind kind, bool fixed = false, const std::string& id = {}) {
    Notification n;
    n.id = id;
    n.kind = kind;
    n.text = "NOTE";
    n.headline = "HEAD";
    n.fixed = fixed;
    // Even columns get 0x80000001. In odd ones the shift pushes the top bit out and leaves
    // 0x00000002, so neighbouring columns differ and a slide moved by one column would not compare
    // equal.
    for (int c = 0; c < kPanelColumns; ++c) n.slide[size_t(c)] = 0x80000001u << (c % 2);
    n.seconds = 3;
    return n;
}

// A board running one programme, its notifications and a frame recorder.
struct Rig : SequenceFixture {
    Programme programme;
    // The order of the members matters: board comes from the base and exists first, the lists are
    // declared before the callbacks that fill them, and control comes last because it is given the
    // sequencer, the player and the notifications.
    SequencerMachine sequencer{board};
    SchedulePlayer player{board};
    std::vector<std::string> replies;
    CommandWorker worker{board, [this](uint64_t, const std::string& r) { replies.push_back(r); }};
    std::vector<NotificationEvent> events;
    NotificationMachine notes{board, [this](const NotificationEvent& e) { events.push_back(e); }};
    ProgrammeControl control{board, sequencer, player, notes};

    // Leaves the board with its programme started but not yet stepped, so that two rigs built with
    // the same argument give the same frames step for step. The comparisons below rest on that.
    explicit Rig(Programme p) : programme(p) {
        // Comments 1 and 3, split 2, animations 1 and 2.
        Select("1010000000", "0100000000", "1100000000");
        Types(true, true, true, true);
        DisplaySettings& s = board.settings;
        // Three different speeds, so the delay a step returns tells which of them was used.
        s.commentspeed = 11, s.splitspeed = 22, s.animatespeed = 33;
        // A set time keeps the runs repeatable. It is also the minute of schedule row 1, which is
        // why the tick below starts that row; row 2 falls due at 12:01.
        f.clock.SetTime(12, 0, 0);
        switch (p) {
            case Programme::Normal:
                LoadStartupComment(board);
                sequencer.Start();
                break;
            case Programme::Schedule:
                board.flags.mode = RunMode::Schedule;
                board.flags.ScheduleActive = true;
                board.settings.schedule[1] = ScheduleRow{12, 0, "1,3", "2", "1"};
                board.settings.schedule[2] = ScheduleRow{12, 1, "2", "", ""};
                ScheduleTick(board, player);
                break;
            case Programme::Server:
                board.flags.mode = RunMode::Server;
                board.flags.serverScroll = ServerScroll::Running;
                // A queue of three commands with an end, unlike the cycle of normal mode: this
                // programme can run out before the number of steps asked for.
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
        // Checked at each programme step, so a test that steps the programme while a notification
        // holds the panel fails here and not through some later odd frame.
        EXPECT_TRUE(control.MayStep());
        switch (programme) {
            case Programme::Normal:
                return sequencer.Step().has_value();
            case Programme::Schedule:
                return player.Step().has_value();
            case Programme::Server:
                return worker.Step().has_value();
        }
        return false;
    }
    // Takes a frame after each step and stops early when the programme finishes, so the result can
    // be shorter than steps.
    Frames RunProgramme(int steps) {
        Frames frames;
        for (int i = 0; i < steps && ProgrammeStep(); ++i) frames.push_back(Frame());
        return frames;
    }
    // The notifications' steps until they give the panel back (bounded).
    Frames RunNotes(const std::function<void(int)>& atStep = {}) {
        Frames frames;
        for (int i = 0; i < 100000; ++i) {
            // Called before the step, the last one included, so a test can move the clock or tick
            // the schedule between steps as timers would.
            if (atStep) atStep(i);
            // The step that returns nothing has already given the panel back. Its frame belongs to
            // the programme and is left out.
            if (!notes.Step()) return frames;
            frames.push_back(Frame());
        }
        ADD_FAILURE() << "the notifications never ended";
        return frames;
    }
    // Programme steps until `items` new items have come on show.
    std::vector<std::string> NextItems(size_t items) {
        // An item already on show comes first in the list if NewItem has not been asked about it
        // yet. Tests that don't want it call NewItem beforehand.
        std::vector<std::string> shown;
        for (int guard = 0; shown.size() < items && guard < 100000; ++guard) {
            if (!ProgrammeStep()) break;
            if (auto item = NewItem()) shown.push_back(*item);
        }
        return shown;
    }
    // Steps until the programme shows `kind` and has stepped `into` steps into it.
    int StepsTo(Kind kind, int into) {
        // inKind is -1 while another kind is on show, 0 at the step that brings the wanted kind,
        // and one more for each step after that. With into = 37 this returns at the 38th step in a
        // row that shows the kind, and an item that ends sooner starts the count again.
        int steps = 0, inKind = -1;
        while (steps < 20000) {
            EXPECT_TRUE(ProgrammeStep());
            ++steps;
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

// Runs the same programme twice: once undisturbed to record what should come after step k, once
// with a notification put in at step k. The time under the notification must leave no trace in the
// later frames.
TEST_P(NotificationResumes, ProgrammeGoesOnFrameForFrame) {
    const ShowCase& c = GetParam();
    int k = 0;
    Frames expected;
    {
        // The block ends the first rig before the second is built, so the two never exist
        // together.
        Rig undisturbed(c.programme);
        k = undisturbed.StepsTo(c.injectIn, c.stepsInto);
        expected = undisturbed.RunProgramme(kAfter);
    }
    // Fewer than kAfter frames are allowed, as the server's commands run out, but too few would
    // make the comparison at the end prove little.
    ASSERT_GT(expected.size(), 50u);

    Rig rig(c.programme);
    // Repeats exactly the k steps counted on the undisturbed rig, which ends at the same point in
    // the same item.
    rig.RunProgramme(k);
    const PanelSnapshot paused = rig.Frame();
    const LoadedItem item = rig.board.loadedItem;
    const std::vector<std::string> repliesBefore = rig.replies;
    // Submitting is enough to take the panel: place 0 comes back and the programme may no longer
    // step, although the notification has not made a step yet.
    NotificationReceipt receipt = rig.notes.Submit(MakeNotice(c.notice, c.fixed));
    ASSERT_TRUE(receipt.Taken());
    EXPECT_EQ(receipt.place, 0u);
    EXPECT_FALSE(rig.control.MayStep());

    const Frames during = rig.RunNotes([&](int i) {
        // Timer 1 keeps ticking within the same minute; the clock stays off the panel.
        if (c.programme == Programme::Schedule && i % 20 == 0) {
            // Seconds run from 1 to 50 and start again: i = 20 gives 2, i = 1000 gives 1. The
            // minute stays 12:00, so no other row falls due.
            rig.f.clock.SetTime(12, 0, 1 + i / 20 % 50);
            EXPECT_FALSE(ScheduleTick(rig.board, rig.player));
        }
    });
    ASSERT_FALSE(during.empty());
    EXPECT_NE(during.front(), paused) << "the notification never reached the panel";
    // Exactly one Shown and one Ended, both under the id the receipt gave out, since the notice
    // was submitted without one.
    EXPECT_EQ(rig.events,
              (std::vector<NotificationEvent>{{receipt.id, NotificationChange::Shown},
                                              {receipt.id, NotificationChange::Ended}}));
    EXPECT_EQ(rig.replies, repliesBefore) << "the interrupted command answered before its end";

    // Given back: the panel as it stood, and from the next step on the frames
    // the programme would have shown.
    EXPECT_TRUE(rig.control.MayStep());
    EXPECT_FALSE(rig.board.flags.NotificationShowing);
    // Compared before the programme steps again, so the restored panel itself is tested and not a
    // frame the programme has redrawn.
    EXPECT_EQ(rig.Frame(), paused);
    EXPECT_EQ(rig.board.loadedItem.item, item.item);
    const Frames after = rig.RunProgramme(int(expected.size()));
    ASSERT_EQ(after.size(), expected.size());
    // Stops at the first difference, which is the frame that matters: once the programme is off by
    // a step, the frames behind it tend to differ as well.
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i], expected[i]) << "frame " << i << " after the notification ended";
}

// Covers an item's first step, where nothing has scrolled, and places in the middle of a scroll,
// with moving and standing notices, in all three modes. The names become part of the test names,
// so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, NotificationResumes,
    ::testing::Values(ShowCase{"NormalCommentAtItsFirstStep", Programme::Normal, Kind::Comment, 0,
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
                      ShowCase{"ScheduleCommentAtItsFirstStep", Programme::Schedule, Kind::Comment,
                               0, NotificationKind::Slide},
                      ShowCase{"ScheduleCommentMidScroll", Programme::Schedule, Kind::Comment, 41,
                               NotificationKind::Comment},
                      ShowCase{"ScheduleSplitMidScroll", Programme::Schedule, Kind::Split, 30,
                               NotificationKind::Split},
                      ShowCase{"ScheduleAnimationFirstScreen", Programme::Schedule, Kind::Animation,
                               0, NotificationKind::Split, true},
                      ShowCase{"ServerCommentMidScroll", Programme::Server, Kind::Comment, 25,
                               NotificationKind::Comment},
                      ShowCase{"ServerSplitMidScroll", Programme::Server, Kind::Split, 12,
                               NotificationKind::Slide}),
    [](const ::testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

namespace {

// A normal notification is stepped normalSteps times, then an alert of the given kind breaks in.
struct AlertCase {
    const char* name;
    Programme programme;
    int normalSteps;  // steps of the normal notification before the alert comes
    NotificationKind normal;
    NotificationKind alert;
};
void PrintTo(const AlertCase& c, std::ostream* os) { *os << c.name; }

class AlertInterrupts : public ::testing::TestWithParam<AlertCase> {};

// Long enough for the programme to be under way before the first notification comes.
constexpr int kProgrammeSteps = 150;

}  // namespace

// The alert shows at once; then the normal one from its very start, and then
// the programme where it stood: the same frames as with the normal one alone.
TEST_P(AlertInterrupts, NormalOneShowsAgainFromItsStartThenTheProgramme) {
    // The expected frames come from a rig that gets the normal notification alone: all of its
    // frames, then the programme's.
    const AlertCase& c = GetParam();
    Frames expected;
    {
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
    // A text of its own, so an alert's frames can't pass for those of the normal notification.
    alert.text = "ALERT";
    Notification second = alert;
    second.id = "urgent2";
    using E = NotificationEvent;
    using C = NotificationChange;
    Frames after;
    bool alertsOver = false;
    for (int i = 0; i < 100000; ++i) {
        // Before the step, so the normal one has made exactly normalSteps steps when the alert
        // arrives.
        if (i == c.normalSteps) {
            EXPECT_EQ(rig.notes.Submit(alert).place, 0u) << "an alert goes before the normal one";
        }
        if (i == c.normalSteps + 1) {
            // Never interrupted: a second alert waits behind the first.
            EXPECT_EQ(rig.notes.Submit(second).place, 1u);
            EXPECT_EQ(rig.notes.Current()->id, "urgent");
        }
        // Marks where the events of this step begin, so the loop below looks at new ones only.
        const size_t before = rig.events.size();
        if (!rig.notes.Step()) break;
        for (size_t e = before; e < rig.events.size(); ++e)
            alertsOver = alertsOver || rig.events[e] == E{"urgent2", C::Ended};
        // The step that ends the second alert already shows the first frame of the normal one
        // again, so its frame has to be kept. Starting one step later would shift the whole
        // comparison by one.
        if (alertsOver) after.push_back(rig.Frame());
    }
    // The notifications' part is recorded by now; the programme fills up the rest to the expected
    // length.
    const Frames programme = rig.RunProgramme(int(expected.size() - after.size()));
    after.insert(after.end(), programme.begin(), programme.end());
    ASSERT_EQ(after.size(), expected.size());
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(after[i], expected[i]) << "frame " << i << " after the alerts ended";
    // The interrupted notification is reported as shown twice but ended once: being pushed aside
    // is not an end. Both alerts run to their end before it returns.
    EXPECT_EQ(rig.events, (std::vector<E>{{"usual", C::Shown},
                                          {"urgent", C::Shown},
                                          {"urgent", C::Ended},
                                          {"urgent2", C::Shown},
                                          {"urgent2", C::Ended},
                                          {"usual", C::Shown},
                                          {"usual", C::Ended}}));
}

// The interruption comes after the first step as well as further in, and the cases with one step
// include a slide that stands still.
INSTANTIATE_TEST_SUITE_P(
    Modes, AlertInterrupts,
    ::testing::Values(AlertCase{"NormalCommentAfterOneStep", Programme::Normal, 1,
                                NotificationKind::Comment, NotificationKind::Comment},
                      AlertCase{"NormalCommentMidScrollBySlide", Programme::Normal, 30,
                                NotificationKind::Comment, NotificationKind::Slide},
                      AlertCase{"NormalSplitMidScrollByComment", Programme::Normal, 17,
                                NotificationKind::Split, NotificationKind::Comment},
                      AlertCase{"NormalSlideStandingBySplit", Programme::Normal, 1,
                                NotificationKind::Slide, NotificationKind::Split},
                      AlertCase{"ScheduleCommentMidScroll", Programme::Schedule, 25,
                                NotificationKind::Comment, NotificationKind::Comment},
                      AlertCase{"ScheduleSplitBySlide", Programme::Schedule, 9,
                                NotificationKind::Split, NotificationKind::Slide},
                      AlertCase{"ServerCommentBySplit", Programme::Server, 12,
                                NotificationKind::Comment, NotificationKind::Split}),
    [](const ::testing::TestParamInfo<AlertCase>& info) { return std::string(info.param.name); });

namespace {

// An ordinary comment notice for tests that are about ids and order. With an empty id the machine
// makes one up.
Notification Named(const std::string& id, NotificationPriority p = NotificationPriority::Normal) {
    Notification n = MakeNotice(NotificationKind::Comment, false, id);
    n.priority = p;
    return n;
}

// Ids of the one on show and the waiting ones, in showing order.
std::vector<std::string> Order(const NotificationMachine& m) {
    // The one on show is kept apart from the queue, so it has to be put in front here.
    std::vector<std::string> ids;
    if (m.Current()) ids.push_back(m.Current()->id);
    for (const Notification& n : m.Queue().Waiting()) ids.push_back(n.id);
    return ids;
}

}  // namespace

// A place is the number of notifications ahead, the one on show included. The interrupted "a" goes
// back in front of "b", which arrived later, so "c" has x, y, a and b before it and gets 4.
TEST(NotificationQueueing, PlacesFollowPriorityThenArrivalAndTheQueueIsBounded) {
    Rig rig(Programme::Normal);
    NotificationMachine& m = rig.notes;
    EXPECT_EQ(m.Submit(Named("a")).place, 0u);
    rig.notes.Step();  // "a" on the panel
    EXPECT_EQ(m.Submit(Named("b")).place, 1u);
    EXPECT_EQ(m.Submit(Named("x", NotificationPriority::Alert)).place, 0u);  // "a" interrupted
    EXPECT_EQ(m.Submit(Named("y", NotificationPriority::Alert)).place, 1u);
    EXPECT_EQ(m.Submit(Named("c")).place, 4u);
    EXPECT_EQ(Order(m), (std::vector<std::string>{"x", "y", "a", "b", "c"}));

    // Made ids never take one already in use.
    EXPECT_EQ(m.Submit(Named("n1")).id, "n1");
    EXPECT_EQ(m.Submit(Named("")).id, "n2");
    EXPECT_EQ(m.Submit(Named("")).id, "n3");
    EXPECT_EQ(m.Submit(Named("b")).refusal, NotificationRefusal::IdTaken);

    while (m.Count() < kMaxNotifications) ASSERT_TRUE(m.Submit(Named("")).Taken());
    EXPECT_EQ(m.Submit(Named("")).refusal, NotificationRefusal::QueueFull);
    // Priority decides the order, not admission: an alert does not push a waiting notification out
    // of a full queue.
    EXPECT_EQ(m.Submit(Named("late", NotificationPriority::Alert)).refusal,
              NotificationRefusal::QueueFull);
    EXPECT_STRNE(NotificationRefusalText(NotificationRefusal::QueueFull), "");
}

TEST(NotificationQueueing, OutOfRangeValuesAreRefusedUnqueued) {
    struct Bad {
        const char* name;
        // Spoils one field of a notification that would otherwise be taken, so the refusal can
        // come from that field alone.
        std::function<void(Notification&)> spoil;
        NotificationRefusal refusal;
    };
    const Bad cases[] = {
        {"RepeatZero", [](Notification& n) { n.repeat = 0; }, NotificationRefusal::BadRepeat},
        {"RepeatTooMany", [](Notification& n) { n.repeat = kMaxNotificationRepeat + 1; },
         NotificationRefusal::BadRepeat},
        {"SecondsBelowZero", [](Notification& n) { n.seconds = -1; },
         NotificationRefusal::BadSeconds},
        {"SecondsOverADay", [](Notification& n) { n.seconds = kMaxNotificationSeconds + 1; },
         NotificationRefusal::BadSeconds},
        {"TextOverAFile",
         [](Notification& n) { n.text.assign(kMaxNotificationTextBytes + 1, 'a'); },
         NotificationRefusal::TextTooLong},
        {"HeadlineOverAFile",
         [](Notification& n) { n.headline.assign(kMaxNotificationTextBytes + 1, 'a'); },
         NotificationRefusal::TextTooLong},
        {"IdTooLong", [](Notification& n) { n.id.assign(kMaxNotificationIdBytes + 1, 'i'); },
         NotificationRefusal::IdTooLong},
    };
    Rig rig(Programme::Normal);
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        Notification n = Named("");
        c.spoil(n);
        EXPECT_EQ(rig.notes.Submit(n).refusal, c.refusal);
        // Since a submission that is taken holds the panel at once, this shows that the refused
        // one left nothing behind.
        EXPECT_FALSE(rig.notes.HoldsPanel());
    }
    // The same fields exactly at their limits are still accepted. 0 seconds is a valid value too
    // and means until dismissed.
    Notification edge = Named("");
    edge.text.assign(kMaxNotificationTextBytes, 'a');
    edge.repeat = kMaxNotificationRepeat;
    edge.seconds = 0;
    EXPECT_TRUE(rig.notes.Submit(edge).Taken());
}

TEST(NotificationQueueing, DismissEndsTheOneOnShowOrDropsAWaitingOne) {
    Rig rig(Programme::Normal);
    rig.RunProgramme(40);
    const PanelSnapshot before = rig.Frame();
    NotificationMachine& m = rig.notes;
    // "a" takes the panel while "b" and "c" wait; the step below is what reports "a" as shown.
    for (const char* id : {"a", "b", "c"}) m.Submit(Named(id));
    m.Step();
    using E = NotificationEvent;
    using C = NotificationChange;
    // A waiting one is dropped at once, and its id is unknown from then on, so the second try
    // returns false.
    EXPECT_TRUE(m.Dismiss("b"));
    EXPECT_FALSE(m.Dismiss("b"));
    EXPECT_FALSE(m.Dismiss("nobody"));
    EXPECT_TRUE(m.Dismiss("a"));
    // The dismissed "a" makes way at the next step, which brings "c" on directly without going
    // back to the programme in between.
    m.Step();
    EXPECT_EQ(m.Current()->id, "c");
    // A dismissed notification reports Dismissed and no Ended, so each one has a single last
    // event.
    EXPECT_EQ(rig.events,
              (std::vector<E>{
                  {"a", C::Shown}, {"b", C::Dismissed}, {"a", C::Dismissed}, {"c", C::Shown}}));
    m.Submit(Named("d"));
    // Counts the one on show, "c", and the waiting "d".
    EXPECT_EQ(m.DismissAll(), 2u);
    EXPECT_TRUE(m.HoldsPanel()) << "given back at the next step, not inside the dismissal";
    EXPECT_FALSE(m.Step().has_value());
    EXPECT_FALSE(m.HoldsPanel());
    EXPECT_EQ(rig.Frame(), before);
    EXPECT_EQ(rig.events.back(), (E{"d", C::Dismissed}));
}

TEST(NotificationTiming, RepeatPassesAgainAndAStillPictureStandsItsSeconds) {
    // Runs one notification alone on a new rig and collects the delay of each step. The length of
    // the list gives the number of steps, the values how long each one stands.
    auto stepsOf = [](Notification n) {
        Rig rig(Programme::Normal);
        rig.notes.Submit(std::move(n));
        std::vector<int> delays;
        while (auto d = rig.notes.Step()) delays.push_back(*d);
        return delays;
    };
    Notification once = Named("");
    Notification thrice = once;
    thrice.repeat = 3;
    const std::vector<int> one = stepsOf(once), three = stepsOf(thrice);
    // 4 cells of 16 and 48 more make 112 steps for one pass, so three passes take 336.
    ASSERT_EQ(one.size(), 4 * 16u + 48u);  // "NOTE": 4 cells
    EXPECT_EQ(three.size(), 3 * one.size());
    EXPECT_EQ(one.front(), 11);  // commentspeed

    Notification split = MakeNotice(NotificationKind::Split);
    split.repeat = 2;
    // The cells count 8 here, so a pass is 4 * 8 + 48 = 80 steps, and two passes are 160 steps of
    // 22 each.
    EXPECT_EQ(stepsOf(split), std::vector<int>(2 * (4 * 8 + 48), 22));  // splitspeed
    Notification still = MakeNotice(NotificationKind::Split, true);
    still.seconds = 5;
    still.repeat = 4;  // passes mean nothing to a standing picture
    // A single step whose delay is the whole standing time: 5 seconds as 5000 milliseconds.
    EXPECT_EQ(stepsOf(still), std::vector<int>{5000});

    // Until dismissed: it holds, a step a second, and goes when dismissed.
    Rig rig(Programme::Normal);
    Notification forever = MakeNotice(NotificationKind::Slide, false, "stay");
    // 0 sets no end, so Step keeps returning a delay and a loop that waits for the end would not
    // finish; hence the fixed count below.
    forever.seconds = 0;
    rig.notes.Submit(forever);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(rig.notes.Step(), 1000);
    EXPECT_TRUE(rig.notes.Dismiss("stay"));
    EXPECT_FALSE(rig.notes.Step().has_value());
}

// The schedule goes on following the time while a notification shows: the row
// that fell due starts as soon as the panel is back, even when its minute is
// over by then; the clock never draws over the notification.
TEST(NotificationSchedule, RowDueMeanwhileStartsWhenThePanelIsBack) {
    // With 1 the last tick is at 12:01:00, inside the minute of row 2. With 2 it is at 12:02:00,
    // when that minute is over and the row has to be remembered to start at all.
    for (int endMinute : {1, 2}) {
        SCOPED_TRACE(endMinute == 1 ? "within the row's minute" : "after the row's minute");
        Rig rig(Programme::Schedule);
        // Turned on so that the ticks below have a clock to draw; with it off the unchanged frames
        // would prove nothing about the clock.
        rig.board.settings.Clock = 1;
        rig.RunProgramme(30);
        ASSERT_EQ(rig.Shown(), "C1");
        Notification n = MakeNotice(NotificationKind::Slide);
        n.seconds = 0;
        n.id = "stay";
        rig.notes.Submit(n);
        rig.notes.Step();
        const PanelSnapshot notice = rig.Frame();
        for (int second = 1; second <= 60 * endMinute; ++second) {
            // Second 60 becomes 12:01:00, the moment row 2 falls due.
            rig.f.clock.SetTime(12, second / 60, second % 60);
            // False even at the tick where the row falls due, because the player can't start while
            // the panel is taken.
            EXPECT_FALSE(ScheduleTick(rig.board, rig.player));
            ASSERT_EQ(rig.Frame(), notice) << "second " << second;
        }
        // The row is noted although nothing of it has been shown, and CatchUp below relies on
        // that.
        EXPECT_EQ(rig.board.scheduleMemory.CurrentRow, 2);
        rig.notes.Dismiss("stay");
        EXPECT_FALSE(rig.notes.Step().has_value());
        EXPECT_TRUE(rig.player.CatchUp());
        // Row 2 holds nothing but comment 2, so the cycle shows it again and again. C1 of the old
        // row must not come back.
        EXPECT_EQ(rig.NextItems(2), (std::vector<std::string>{"C2", "C2"}));
    }
}

TEST(ProgrammeSteering, NextAndPlayMoveTheCycleAndItGoesOnFromThere) {
    Rig rig(Programme::Normal);
    rig.Types(true, true, false, false);
    // Asked once to use up C1, so that the lists below begin with what the steering brought on.
    rig.NewItem();  // the start-up comment, C1
    rig.RunProgramme(10);
    EXPECT_TRUE(rig.control.Next().done);
    EXPECT_EQ(rig.Shown(), "S2");
    EXPECT_EQ(rig.board.display.ScrollPos, 0u);
    // Next has already put S2 on the panel, but NewItem has not reported it yet, so it comes first
    // here. The cycle then goes on to comment 3.
    EXPECT_EQ(rig.NextItems(2), (std::vector<std::string>{"S2", "C3"}));

    EXPECT_TRUE(rig.control.Play(Kind::Comment, 1).done);
    EXPECT_EQ(rig.Shown(), "C1");
    // Playing a selected item moves the cycle there: split 2 and comment 3 follow comment 1 as
    // they would in the normal order.
    EXPECT_EQ(rig.NextItems(3), (std::vector<std::string>{"C1", "S2", "C3"}));
    // Item 5 is not selected: played, and the cycle goes on from its cursor.
    EXPECT_TRUE(rig.control.Play(Kind::Comment, 5).done);
    EXPECT_EQ(rig.Shown(), "C5");
    // Comment 5 has no place in the cycle, so the comments go on after the last selected one
    // shown, C3, and wrap round to C1.
    EXPECT_EQ(rig.NextItems(3), (std::vector<std::string>{"C5", "S2", "C1"}));

    // Four different reasons to refuse: a type that is switched off, a number above ten, a kind
    // that can't be played as an item, and a number below one.
    EXPECT_FALSE(rig.control.Play(Kind::Animation, 1).done) << "animations are off";
    EXPECT_FALSE(rig.control.Play(Kind::Comment, 11).done);
    EXPECT_FALSE(rig.control.Play(Kind::Clock, 1).done);
    EXPECT_FALSE(rig.control.Play(Kind::Comment, 0).done);

    // Not while a notification holds the panel: that would draw under it.
    rig.notes.Submit(Named("n"));
    rig.notes.Step();
    const PanelSnapshot notice = rig.Frame();
    EXPECT_FALSE(rig.control.Next().done);
    EXPECT_FALSE(rig.control.Play(Kind::Comment, 3).done);
    EXPECT_EQ(rig.Frame(), notice);
}

TEST(ProgrammeSteering, NextInScheduleModeMovesToTheRowsNextItem) {
    Rig rig(Programme::Schedule);
    rig.RunProgramme(5);
    ASSERT_EQ(rig.Shown(), "C1");
    const ControlResult r = rig.control.Next();
    EXPECT_TRUE(r.done);
    // In schedule mode Next only moves the position. The caller has to step at once to see the
    // item, while in normal mode it is on the panel when Next returns.
    EXPECT_TRUE(r.stepNow);
    rig.RunProgramme(1);
    EXPECT_EQ(rig.Shown(), "S2");
    EXPECT_FALSE(rig.control.Play(Kind::Comment, 1).done) << "normal mode only";

    Rig server(Programme::Server);
    // Server mode shows what clients send and has no cycle to move on, so Next is refused.
    EXPECT_FALSE(server.control.Next().done);
}

TEST(ProgrammeSteering, PauseAndDisplayOffHoldTheProgrammeAndOnGivesItBack) {
    Rig rig(Programme::Normal);
    rig.RunProgramme(25);
    const PanelSnapshot before = rig.Frame();
    rig.control.Pause();
    EXPECT_FALSE(rig.control.MayStep());
    EXPECT_TRUE(rig.control.State().paused);
    rig.control.Resume();
    EXPECT_TRUE(rig.control.MayStep());

    rig.control.DisplayOff();
    EXPECT_FALSE(rig.control.MayStep());
    // Unlike a pause or a notification, switching the display off holds the notifications as well
    // as the programme.
    EXPECT_FALSE(rig.control.NotificationsMayStep());
    const PanelSnapshot off = rig.Frame();
    EXPECT_TRUE(std::all_of(off.columns.begin(), off.columns.end(), [](uint32_t w) { return !w; }));
    EXPECT_EQ(off.unlit, before.unlit) << "unlit dots, not a dark window";
    EXPECT_EQ(rig.control.State().shown.showing, "off");
    // A clock tick draws nothing on an unlit panel.
    ShowClock(rig.board);
    EXPECT_EQ(rig.Frame(), off);

    rig.control.DisplayOn();
    // The frame must be the one from before although a clock tick came in between: the tick may
    // not draw on the panel now, nor show up in the picture that is given back.
    EXPECT_EQ(rig.Frame(), before);
    EXPECT_TRUE(rig.control.MayStep());
}

TEST(ProgrammeSteering, StateSaysWhatIsOnThePanelAndWhatANotificationInterrupted) {
    Rig rig(Programme::Normal);
    rig.RunProgramme(10);
    ProgrammeState s = rig.control.State();
    EXPECT_EQ(s.mode, "normal");
    // The fields are kind, item number, headline and text. A comment has no headline, and an
    // animation further down has neither text.
    EXPECT_EQ(s.shown, (ShownItem{"comment", 1, "", "C1"}));
    EXPECT_FALSE(s.interrupted);
    rig.StepsTo(Kind::Split, 3);
    EXPECT_EQ(rig.control.State().shown, (ShownItem{"split", 2, "H2", "S2"}));
    rig.StepsTo(Kind::Animation, 0);
    EXPECT_EQ(rig.control.State().shown, (ShownItem{"animation", 1, "", ""}));
    rig.StepsTo(Kind::TimeBanner, 0);
    EXPECT_EQ(rig.control.State().shown.showing, "banner");
    // Looks for a fixed part of the banner, as the rest of its text depends on the time.
    EXPECT_NE(rig.control.State().shown.text.find("只今の時刻"), std::string::npos);

    Notification n = MakeNotice(NotificationKind::Split, false, "sale");
    rig.notes.Submit(n);
    rig.notes.Step();
    s = rig.control.State();
    // Item 0, because a notification comes from no numbered file. What it covers is told
    // separately in interrupted.
    EXPECT_EQ(s.shown, (ShownItem{"notification", 0, "HEAD", "NOTE"}));
    EXPECT_EQ(s.notification, "sale");
    ASSERT_TRUE(s.interrupted);
    EXPECT_EQ(s.interrupted->showing, "banner");

    Rig schedule(Programme::Schedule);
    schedule.RunProgramme(3);
    s = schedule.control.State();
    EXPECT_EQ(s.mode, "schedule");
    EXPECT_EQ(s.row, 1);
    EXPECT_EQ(s.shown, (ShownItem{"comment", 1, "", "C1"}));
    // The flag alone counts as paused; Pause has not been called on this rig.
    schedule.board.flags.ScheduleActive = false;  // a left click holds the schedule
    EXPECT_TRUE(schedule.control.State().paused);

    Rig server(Programme::Server);
    server.RunProgramme(3);
    // The worker's status is passed in for server mode. The text came with a command and not from
    // a file, so the item number is 0 again.
    const BoardStatus status = server.worker.Status();
    s = server.control.State(&status);
    EXPECT_EQ(s.mode, "server");
    EXPECT_EQ(s.shown, (ShownItem{"comment", 0, "", "AB"}));
}
