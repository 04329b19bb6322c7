// SPDX-License-Identifier: MIT
// The settings dialog and its sub-dialogs in-process (offscreen): numbers and
// their messages, the one-box rules, what each mode hides, the editors it
// starts, and through OpenSettingsDialog what OK and Cancel store.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QRadioButton>
#include <QTemporaryDir>
#include <set>

#include "board_fixture.h"
#include "colour_picker_dialog.h"
#include "file_dialog_answer.h"
#include "item_files.h"
#include "item_select_dialog.h"
#include "modal_helper.h"
#include "open_settings.h"
#include "settings_dialog.h"

namespace glint {
namespace {

using testing::ChooseInFileDialog;
using testing::ClickAnswering;
using testing::Is;
using testing::ModalAnswer;

// Takes the place of a real program start: each request is kept in call order and nothing is run.
// A program listed in `failing` reports back through `failed` before Start returns, so a test sees
// the dialog's whole chain of attempts right after the click, with no waiting.
class RecordingLauncher : public Launcher {
public:
    void Start(const LaunchRequest& request, std::function<void()> failed) override {
        // Recorded before `failed` runs, because the callback may call Start again for the next
        // program; this keeps `started` in the order of the attempts.
        started.push_back(request);
        if (failing.count(request.program)) failed();
    }
    std::vector<LaunchRequest> started;
    // Compared with the full path in the request, so an entry is "/usr/bin/xdg-open", not the bare
    // name that findOnPath is asked for.
    std::set<QString> failing;  // programs that report they could not open the file
};

// A machine with the desktop opener and the editor on the PATH.
EditorLookup FakeMachine(const QString& ownDirectory = {}) {
    EditorLookup lookup;
    // An empty string stands for "not on the PATH"; just the two names below resolve, to a path
    // under /usr/bin that need not exist, since nothing is really started.
    lookup.findOnPath = [](const QString& name) {
        return name == "xdg-open" || name == "reelcraft" ? "/usr/bin/" + name : QString();
    };
    lookup.ownDirectory = ownDirectory;
    return lookup;
}

// Finds a control by its number, which is its object name in decimal. The search goes through
// nested children, so controls inside group boxes and hidden ones are found too. T must match the
// control's class, else the result is null; EXPECT_NE records that but lets the test run on. The
// default T is for checks that need no more than a QWidget.
template <typename T = QWidget>
T* Control(QWidget& dialog, int id) {
    T* control = dialog.findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// The board is built from references to host, clock and store, so those three must stay declared
// above it: members are built in this order and destroyed in the reverse one.
struct SettingsFixture {
    testing::WorkingFolder folder;
    testing::RecordingHost host;
    SettableClock clock;
    MemoryProfileStore store;
    Board board{host, clock, store};
    RecordingLauncher launcher;

    SettingsServices Services() { return {host, launcher, FakeMachine(), clock}; }
    // Shows the dialog without a modal loop, so the test drives it directly. The form is made from
    // the board's settings and flags at this call, so a test that needs another mode or other
    // settings must change them first.
    std::unique_ptr<SettingsDialog> Dialog() {
        auto d = std::make_unique<SettingsDialog>(MakeSettingsForm(board.settings, board.flags),
                                                  Services());
        // A child counts as visible only once its window is shown, so the visibility checks depend
        // on this.
        d->show();
        return d;
    }
    // The whole OpenSettings: the dialog over the board, act() inside its loop.
    void Open(std::function<void(SettingsDialog&)> act) {
        // Set up before the call below, which comes back only after the dialog has closed. `act`
        // therefore has to end by closing the dialog, with OK, Cancel or accept().
        ModalAnswer running(Is<SettingsDialog>,
                            [&](QWidget* w) { act(*static_cast<SettingsDialog*>(w)); });
        OpenSettingsDialog(nullptr, board, {.launcher = &launcher, .lookup = FakeMachine()});
        // Without this, a dialog that never opened would skip every expectation inside `act` and
        // the test would still pass.
        EXPECT_TRUE(running.Seen());
    }
};

// The number edits in the order of their files: comment, headline (upper row), comment_split
// (lower row) and animate.
const int kFileNumberIds[] = {1071, 1041, 1045, 1043};

TEST(SettingsDialogTest, FileNumbersStartAtOneAndStepWithoutWrapping) {
    SettingsFixture f;
    auto d = f.Dialog();
    for (int id : kFileNumberIds) EXPECT_EQ(Control<QLineEdit>(*d, id)->text(), "1") << id;
    auto* upDown = Control<UpDown>(*d, 1073);
    upDown->DownButton()->click();  // stays at 1
    EXPECT_EQ(Control<QLineEdit>(*d, 1071)->text(), "1");
    // Twelve steps from 1 would give 13; the value stops at 10 and does not wrap round to 1.
    for (int i = 0; i < 12; ++i) upDown->UpButton()->click();
    EXPECT_EQ(Control<QLineEdit>(*d, 1071)->text(), "10");
    // A number typed into the edit is where the next click starts.
    Control<QLineEdit>(*d, 1071)->setText("4");
    upDown->UpButton()->click();
    EXPECT_EQ(Control<QLineEdit>(*d, 1071)->text(), "5");
    d->accept();
    ASSERT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->Form().commentFile, 5);

    // The next opening starts from 1 again.
    auto again = f.Dialog();
    for (int id : kFileNumberIds) EXPECT_EQ(Control<QLineEdit>(*again, id)->text(), "1") << id;
}

TEST(SettingsDialogTest, ABadNumberBlocksOkWithItsMessageAndTakesTheFocus) {
    struct Case {
        // `typed` pairs a control number with the text to put in it; `failing` is the edit that
        // must get the focus, which matters when several typed values are bad.
        std::vector<std::pair<int, QString>> typed;
        int failing;
        std::string message;
        bool server = false;  // the port edit shows only in server mode
    };
    const std::string speedRange = "10 から 1000 までの整数を入力してください。";
    // Most bad values lie just past a limit: 1001 over 1000, 65536 over 65535, 11 over 10, and /33
    // over the 32 bits of an IPv4 address. Text that is no number at all gets a message without a
    // range. Rows with two bad fields pin the order of the checks, as one message must name the
    // first of them.
    const Case cases[] = {
        {{{1008, "5"}}, 1008, speedRange},
        {{{1010, "1001"}}, 1010, speedRange},
        {{{1009, "fast"}}, 1009, "整数を入力してください。"},
        {{{1011, "65536"}}, 1011, "0 から 65535 までの整数を入力してください。", true},
        // File numbers are checked before the speeds.
        {{{1008, "5"}, {1045, "11"}}, 1045, "1 から 10 までの整数を入力してください。"},
        // The server's two address fields, after the numbers; the list names its bad entry.
        {{{1078, "shop-pc"}},
         1078,
         "IPv4 または IPv6 のアドレスを入力してください (空欄はすべてのアドレス)。",
         true},
        {{{1079, "10.0.0.1, 10.0.0.0/33"}},
         1079,
         "「10.0.0.0/33」はアドレスでもネットワーク (192.168.1.0/24 など) でもありません。",
         true},
        {{{1011, "65536"}, {1079, "x"}}, 1011, "0 から 65535 までの整数を入力してください。", true},
    };
    for (const Case& c : cases) {
        SettingsFixture f;
        // Has to come before Dialog(), which reads the mode while making the form.
        if (c.server) f.board.flags.mode = RunMode::Server;
        auto d = f.Dialog();
        for (const auto& [id, text] : c.typed) Control<QLineEdit>(*d, id)->setText(text);
        const auto seen = ClickAnswering(Control<QPushButton>(*d, 1));
        // An assertion, because `seen` is dereferenced right below and is empty when no box
        // opened.
        ASSERT_TRUE(seen) << c.failing;
        EXPECT_EQ(seen->text, c.message) << c.failing;
        EXPECT_EQ(seen->icon, QMessageBox::Warning);
        EXPECT_TRUE(d->isVisible()) << c.failing;
        EXPECT_NE(d->result(), QDialog::Accepted);
        // Asks the dialog for its own focus child, which does not depend on the window being the
        // active one.
        EXPECT_EQ(d->focusWidget(), Control<QLineEdit>(*d, c.failing));
    }
}

TEST(SettingsDialogTest, ACheckBoxClickChecksTheNumbers) {
    SettingsFixture f;
    auto d = f.Dialog();
    Control<QLineEdit>(*d, 1009)->setText("5");
    // The click both toggles the box and runs the number check, so a bad speed typed earlier is
    // reported here, long before OK.
    const auto seen = ClickAnswering(Control<QCheckBox>(*d, 1001));  // 時計
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, "10 から 1000 までの整数を入力してください。");
    EXPECT_EQ(d->focusWidget(), Control<QLineEdit>(*d, 1009));
    EXPECT_EQ(d->Form().Clock, 1);  // the box itself was taken
}

TEST(SettingsDialogTest, TheLastShowBoxCannotBeUnchecked) {
    SettingsFixture f;
    // With these two off, スプリット is the only show box left on, which is the state the rule guards.
    f.board.settings.Comment = 0;
    f.board.settings.Animate = 0;
    auto d = f.Dialog();
    auto* split = Control<QCheckBox>(*d, 1003);
    ASSERT_TRUE(split->isChecked());
    // Qt toggles a check box before it reports the click, so the dialog has to turn the box on
    // again itself; the checks below look at both the control and the form.
    const auto seen = ClickAnswering(split);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, "どれか一つは選んでください。");
    EXPECT_EQ(seen->title, "表示");
    EXPECT_EQ(seen->icon, QMessageBox::Warning);
    EXPECT_TRUE(split->isChecked());
    EXPECT_EQ(d->Form().Split, 1);

    // With another box on, unchecking is fine and says nothing.
    Control<QCheckBox>(*d, 1002)->click();
    split->click();
    EXPECT_FALSE(split->isChecked());
    EXPECT_EQ(d->Form().Split, 0);
    EXPECT_EQ(d->Form().Comment, 1);
}

TEST(ItemSelectDialogTest, TheLastItemCannotBeUnchecked) {
    // Position in the string is the item number: the single 1 in fifth place turns on item 5
    // alone. The control numbers do not follow the items: item 1 is 1074, item 5 is 1066 and item
    // 10 is 1071.
    ItemSelectDialog d(ChecksFromSelection("0000100000"));
    d.show();
    EXPECT_EQ(d.windowTitle(), "選択");
    auto* five = Control<QCheckBox>(d, 1066);
    EXPECT_EQ(five->text(), " 5");
    EXPECT_EQ(Control<QCheckBox>(d, 1074)->text(), " 1");
    EXPECT_EQ(Control<QCheckBox>(d, 1071)->text(), "10");
    const auto seen = ClickAnswering(five);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, "どれか一つは選んでください。");
    EXPECT_EQ(seen->title, "選択");
    EXPECT_TRUE(five->isChecked());
    EXPECT_EQ(SelectionFromChecks(d.Checks()), "0000100000");
}

TEST(SettingsDialogTest, SelectButtonsEditTheirColumnsSelection) {
    SettingsFixture f;
    auto d = f.Dialog();
    // Must exist before the click on 1075, which does not return until the item dialog is
    // answered. Control numbers are unique only within one dialog: 1074 and 1064 are items here
    // but other controls in the settings dialog.
    ModalAnswer select(Is<ItemSelectDialog>, [](QWidget* w) {
        Control<QCheckBox>(*w, 1074)->click();  // " 1" off
        Control<QCheckBox>(*w, 1064)->click();  // " 3" off
        Control<QPushButton>(*w, 1)->click();
    });
    Control<QPushButton>(*d, 1075)->click();  // スプリット
    ASSERT_TRUE(select.Seen());
    // All ten items start on; clearing the first and third gives 0101111111, and the 標準 column's
    // selection must stay untouched.
    EXPECT_EQ(d->Form().SplitSelect, "0101111111");
    EXPECT_EQ(d->Form().CommentSelect, "1111111111");
}

TEST(SettingsDialogTest, EachModeHidesItsControls) {
    // The controls are grouped by how the modes treat them. Server mode hides the file numbers,
    // the edit buttons and the show and select controls; schedule mode hides the last group but
    // keeps the numbers and edit buttons. 1059 is visible in schedule mode alone, 1000 in normal
    // mode alone.
    const std::vector<int> numbersAndEdits = {1071, 1073, 1041, 1072, 1045, 1046,
                                              1043, 1044, 1067, 1068, 1070, 1069};
    const std::vector<int> showAndSelect = {1002, 1003, 1004, 1074, 1075, 1076};
    const std::vector<int> always = {1052, 1053, 1054, 1058, 1008, 1061, 1063, 1065, 1066, 1064,
                                     1057, 1009, 1055, 1056, 1060, 1010, 1062, 1,    2};
    struct Mode {
        const char* name;
        bool schedule, server;
        std::vector<int> hidden;
    };
    std::vector<int> serverHidden = {1059, 1000, 1001};
    serverHidden.insert(serverHidden.end(), numbersAndEdits.begin(), numbersAndEdits.end());
    serverHidden.insert(serverHidden.end(), showAndSelect.begin(), showAndSelect.end());
    const std::vector<int> serverOnly = {1078, 1079, 1080, 1081};  // listen address, allowed
    std::vector<int> scheduleHidden = {1000, 1011, 1077, 1078, 1079, 1080, 1081};
    scheduleHidden.insert(scheduleHidden.end(), showAndSelect.begin(), showAndSelect.end());
    const Mode modes[] = {
        {"server", false, true, serverHidden},
        {"schedule", true, false, scheduleHidden},
        {"normal", false, false, {1059, 1011, 1077, 1078, 1079, 1080, 1081}},
    };
    // The union of the groups, so that each mode is checked both ways: a control in its hidden
    // list must be invisible and any other must be visible. A new control has to join one of these
    // lists to be covered.
    const std::vector<int> all = [&] {
        std::vector<int> ids = always;
        ids.insert(ids.end(), serverHidden.begin(), serverHidden.end());
        ids.insert(ids.end(), {1011, 1077});
        ids.insert(ids.end(), serverOnly.begin(), serverOnly.end());
        return ids;
    }();
    for (const Mode& m : modes) {
        SettingsFixture f;
        f.board.flags.mode = m.server     ? RunMode::Server
                             : m.schedule ? RunMode::Schedule
                                          : RunMode::Normal;
        auto d = f.Dialog();
        for (int id : all) {
            const bool hidden = std::find(m.hidden.begin(), m.hidden.end(), id) != m.hidden.end();
            // Control has already recorded a missing control as a failure; the test goes on with
            // the remaining ones.
            if (QWidget* w = Control(*d, id)) {
                EXPECT_EQ(w->isVisible(), !hidden) << m.name << " " << id;
            }
        }
    }
}

TEST(SettingsDialogTest, ControlsCarryTheirCaptionsAndNames) {
    SettingsFixture f;
    // Controls that this mode hides still exist as children, so the captions of 1059, 1069 and
    // 1076 can be read here as well.
    f.board.flags.mode = RunMode::Server;
    auto d = f.Dialog();
    EXPECT_EQ(d->windowTitle(), "設定");
    // 307 by 323 are dialog units, which scale with the template font, so the expected pixel size
    // is computed and not written down.
    EXPECT_EQ(d->size(), DialogUnits(TemplateFont()).Size(307, 323));
    const std::pair<int, const char*> captions[] = {
        {1052, "点灯色"},   {1053, "消灯色"}, {1054, "背景色"},
        {1058, "フォント"}, {1064, "背景色"}, {1059, "スケジュール設定"},
        {1069, "編集"},     {1076, "選択"},   {1, "OK"},
        {2, "ｷｬﾝｾﾙ"},
    };
    for (const auto& [id, caption] : captions)
        EXPECT_EQ(Control<QPushButton>(*d, id)->text(), QString::fromUtf8(caption)) << id;
    EXPECT_EQ(Control<QCheckBox>(*d, 1062)->text(), "起動時にモード選択ダイアログを表示する。");
    const std::pair<int, const char*> names[] = {
        {1008, "ｽﾋﾟｰﾄﾞ"},    {1011, "ポート番号"}, {1071, "番号"},
        {1041, "上段 番号"}, {1045, "下段 番号"},  {1043, "番号"},
    };
    for (const auto& [id, name] : names)
        EXPECT_EQ(Control(*d, id)->accessibleName(), QString::fromUtf8(name)) << id;
    // Each speed edit sits in its column's group box.
    const std::pair<int, const char*> groups[] = {
        {1008, "標準"}, {1009, "スプリット"}, {1010, "アニメーション"}};
    for (const auto& [id, title] : groups) {
        // Looks at the direct parent, so an edit wrapped in another widget inside the group would
        // give null here.
        auto* group = qobject_cast<QGroupBox*>(Control(*d, id)->parentWidget());
        ASSERT_NE(group, nullptr) << id;
        EXPECT_EQ(group->title(), QString::fromUtf8(title));
    }
}

TEST(SettingsDialogTest, EditButtonsStartTheEditorOnTheirFileInTheWorkingFolder) {
    SettingsFixture f;
    // A second reelcraft beside the program. FakeMachine also finds one in /usr/bin, so the path
    // expected below shows that the one in the own directory is preferred.
    QTemporaryDir own;
    QFile beside(QDir(own.path()).filePath("reelcraft"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    // Gives the empty file the owner's execute permission, so that it can pass for a program.
    beside.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    beside.close();

    // Built by hand because the fixture's Services() uses a machine without an own directory.
    SettingsDialog d(MakeSettingsForm(f.board.settings, f.board.flags),
                     {f.host, f.launcher, FakeMachine(own.path()), f.clock});
    d.show();
    const QString here = QDir::currentPath();
    // 標準 number 3 by the up-down, スプリット lower row 10 typed.
    Control<UpDown>(d, 1073)->Step(1);
    // From the starting 1, two steps give 3, hence comment3.txt below.
    Control<UpDown>(d, 1073)->Step(1);
    Control<QLineEdit>(d, 1045)->setText("10");
    Control<QPushButton>(d, 1067)->click();
    Control<QPushButton>(d, 1068)->click();
    Control<QPushButton>(d, 1070)->click();
    Control<QPushButton>(d, 1069)->click();
    // One entry for each click, in click order. The arguments are bare file names, so they depend
    // on the working directory sent with them.
    const std::vector<LaunchRequest> expected = {
        {"/usr/bin/xdg-open", {"comment3.txt"}, here},
        {"/usr/bin/xdg-open", {"headline1.txt"}, here},
        {"/usr/bin/xdg-open", {"comment_split10.txt"}, here},
        {QDir(own.path()).filePath("reelcraft"), {"animate1.ani"}, here},
    };
    // Must hold before the loop, which indexes both lists up to the expected size.
    ASSERT_EQ(f.launcher.started.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(f.launcher.started[i].program, expected[i].program) << i;
        EXPECT_EQ(f.launcher.started[i].arguments, expected[i].arguments) << i;
        EXPECT_EQ(f.launcher.started[i].workingDirectory, expected[i].workingDirectory) << i;
    }
    // The text files exist (empty) for the editor; the animation is left to reelcraft.
    for (const char* name : {"comment3.txt", "headline1.txt", "comment_split10.txt"}) {
        EXPECT_TRUE(QFileInfo(name).isFile()) << name;
        EXPECT_EQ(QFileInfo(name).size(), 0) << name;
    }
    EXPECT_FALSE(QFileInfo::exists("animate1.ani"));
    EXPECT_TRUE(d.isVisible());  // the dialog stays open
}

TEST(SettingsDialogTest, AnExistingTextFileIsOpenedAsItIs) {
    SettingsFixture f;
    // Two bytes that are not valid UTF-8; the size check below would notice the file being emptied
    // or rewritten as UTF-8 text.
    testing::WorkingFolder::Write("comment1.txt", "\x82\xa0");
    auto d = f.Dialog();
    Control<QPushButton>(*d, 1067)->click();
    ASSERT_EQ(f.launcher.started.size(), 1u);
    EXPECT_EQ(QFileInfo("comment1.txt").size(), 2);
}

TEST(SettingsDialogTest, ABadNumberBesideEditIsNamedAndStartsNothing) {
    SettingsFixture f;
    auto d = f.Dialog();
    // 1043 is the number that the 1069 button uses; 11 is one over the limit, and the check has to
    // stop the start as well as show the message.
    Control<QLineEdit>(*d, 1043)->setText("11");
    const auto seen = ClickAnswering(Control<QPushButton>(*d, 1069));
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, "1 から 10 までの整数を入力してください。");
    EXPECT_TRUE(f.launcher.started.empty());
}

// Picks a colour in the colour dialog when it opens.
std::function<void(QWidget*)> PickColour(int code, int* shown = nullptr) {
    // `shown` is copied as a pointer, so the int behind it must outlive the picker.
    return [code, shown](QWidget* w) {
        auto* picker = static_cast<ColourPickerDialog*>(w);
        // Read before the click below, as it is the colour the picker opened with that is wanted.
        if (shown) *shown = picker->Index();
        EXPECT_EQ(picker->windowTitle(), "カラー選択");
        // The radio buttons are numbered consecutively from the first one, so colour 6 is
        // kColourRadioFirstId + 6.
        Control<QRadioButton>(*picker, kColourRadioFirstId + code)->click();
        Control<QPushButton>(*picker, 1)->click();
    };
}

TEST(OpenSettingsTest, CancelAfterColoursAndFontsStoresNothing) {
    SettingsFixture f;
    LogFont chosen = f.board.settings.font32;
    chosen.lfHeight = -24;
    // The recording host answers the font dialog with this font. Its height of -24 is what the
    // form is checked for after the font button is clicked.
    f.host.choices = {chosen};
    const DisplaySettings before = f.board.settings;
    int shown = -1;
    f.Open([&](SettingsDialog& d) {
        // Lives inside the settings dialog's own answer, so it is in place when the 1052 click
        // opens the picker. The font button needs none, as its dialog goes through the host.
        ModalAnswer picker(Is<ColourPickerDialog>, PickColour(4, &shown));
        Control<QPushButton>(d, 1052)->click();
        Control<QPushButton>(d, 1058)->click();
        // Checked before Cancel: the choices have reached the form, so the unchanged board and
        // store afterwards are due to Cancel and not to choices that were never taken.
        EXPECT_EQ(d.Form().colours[kCommentLit], 4);
        EXPECT_EQ(d.Form().font32.lfHeight, -24);
        Control<QPushButton>(d, 2)->click();
    });
    EXPECT_EQ(shown, before.commentcolor_e);  // the picker opened on the current colour
    EXPECT_EQ(f.host.dialogShown.size(), 1u);
    EXPECT_TRUE(f.store.Writes().empty());
    EXPECT_EQ(f.board.settings.commentcolor_e, before.commentcolor_e);
    EXPECT_EQ(f.board.settings.font32.lfHeight, before.font32.lfHeight);
}

TEST(OpenSettingsTest, OkWithoutChangesStoresTheFontsOnly) {
    SettingsFixture f;
    f.Open([](SettingsDialog& d) { Control<QPushButton>(d, 1)->click(); });
    // OK writes both fonts even when nothing was changed, while an unchanged value of any other
    // section is not written.
    ASSERT_EQ(f.store.Writes().size(), 28u);
    for (const auto& w : f.store.Writes())
        EXPECT_TRUE(w.section == kSectionFont16 || w.section == kSectionFont32) << w.name;
}

TEST(OpenSettingsTest, OkAfterOneColourStoresItAndShowsItAtOnce) {
    SettingsFixture f;
    // Makes the comment the thing on display, so that its colours are the ones the main strip
    // shows and the last check can see the change.
    f.board.display.DisplayKind = Kind::Comment;
    f.Open([](SettingsDialog& d) {
        ModalAnswer picker(Is<ColourPickerDialog>, PickColour(6));
        Control<QPushButton>(d, 1052)->click();  // 標準 点灯色
        Control<QPushButton>(d, 1)->click();
    });
    // The 28 font values plus the one changed colour; the colour is looked for at the end, so the
    // fonts must be written first.
    ASSERT_EQ(f.store.Writes().size(), 29u);
    const auto& last = f.store.Writes().back();
    EXPECT_EQ(last.section + "/" + last.name + "=" + last.value, "Data/commentcolor_e=6");
    EXPECT_EQ(f.board.settings.commentcolor_e, 6);
    EXPECT_EQ(f.board.colours.strips[DotStripMain].lit, LedRgb(6));
}

TEST(OpenSettingsTest, ServerAddressFieldsAreStoredTrimmed) {
    SettingsFixture f;
    f.board.flags.mode = RunMode::Server;
    f.Open([](SettingsDialog& d) {
        // Only the outer blanks go: the one after the comma in the list below has to survive.
        Control<QLineEdit>(d, 1078)->setText(" 127.0.0.2 ");
        Control<QLineEdit>(d, 1079)->setText(" 10.0.0.0/8, ::1 ");
        d.accept();
    });
    // The fallback "-" differs from an empty value, so a key that was never stored cannot be
    // mistaken for one stored empty.
    EXPECT_EQ(f.store.GetString(kSectionData, "ListenAddress", "-"), "127.0.0.2");
    EXPECT_EQ(f.store.GetString(kSectionData, "AllowFrom", "-"), "10.0.0.0/8, ::1");
    EXPECT_EQ(f.board.settings.AllowFrom, "10.0.0.0/8, ::1");
}

TEST(OpenSettingsTest, NothingOpensOrIsStoredWhileClosing) {
    SettingsFixture f;
    f.board.flags.Closing = true;
    // No ModalAnswer waits here, as the call has to return by itself without opening a dialog.
    OpenSettingsDialog(nullptr, f.board, {.launcher = &f.launcher, .lookup = FakeMachine()});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(f.store.Writes().empty());
}

// 編集 always answers: when nothing could open the file, a box names it.
TEST(SettingsDialogTest, EditSaysSoWhenNothingCouldOpenTheFile) {
    // `onPath` holds bare names, as findOnPath is asked for them, and `failing` holds full paths,
    // as the launcher gets them. `starts` counts attempts including failed ones: when xdg-open
    // fails and the terminal then runs the editor, that makes 2 and no box. A program that is not
    // found adds no attempt, so an empty machine gives 0 and a box.
    struct Case {
        const char* name;
        std::set<QString> onPath;
        QString visual;
        std::set<QString> failing;
        int button;
        const char* file;
        size_t starts;
        bool box;
    } cases[] = {
        {"nothing on the machine", {}, "", {}, 1067, "comment1.txt", 0, true},
        {"the opener has no handler",
         {"xdg-open"},
         "",
         {"/usr/bin/xdg-open"},
         1067,
         "comment1.txt",
         1,
         true},
        {"opener and terminal editor both fail",
         {"xdg-open", "x-terminal-emulator"},
         "vi",
         {"/usr/bin/xdg-open", "/usr/bin/x-terminal-emulator"},
         1068,
         "headline1.txt",
         2,
         true},
        {"the terminal editor takes over",
         {"xdg-open", "x-terminal-emulator"},
         "vi",
         {"/usr/bin/xdg-open"},
         1070,
         "comment_split1.txt",
         2,
         false},
        {"no reelcraft", {}, "", {}, 1069, "animate1.ani", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFixture f;
        f.launcher.failing = c.failing;
        EditorLookup lookup;
        lookup.findOnPath = [&c](const QString& name) {
            return c.onPath.count(name) ? "/usr/bin/" + name : QString();
        };
        lookup.visual = c.visual;
        SettingsDialog d(MakeSettingsForm(f.board.settings, f.board.flags),
                         {f.host, f.launcher, lookup, f.clock});
        d.show();
        const std::optional<testing::SeenBox> seen =
            ClickAnswering(Control<QPushButton>(d, c.button));
        EXPECT_EQ(f.launcher.started.size(), c.starts);
        // Once this holds, an empty `seen` means that the row expects no box, so skipping the text
        // checks hides nothing.
        ASSERT_EQ(seen.has_value(), c.box);
        if (!seen) continue;
        // The message gives the full path with the platform's separators, unlike the launch
        // requests, which carry the bare name.
        EXPECT_EQ(seen->text,
                  QDir::toNativeSeparators(QDir::current().filePath(c.file)).toStdString() +
                      " を開くプログラムがありません。");
        EXPECT_EQ(seen->title, "編集");
        EXPECT_EQ(seen->icon, QMessageBox::Warning);
    }
}

TEST(SettingsDialogTest, FolderRowShowsTheFolderInUseAndAChosenOneIsHandedOnAfterOk) {
    QTemporaryDir other;
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "cancel");
        SettingsFixture f;
        // Stays empty unless changeFolder is called, which tells "never called" from a call with
        // an empty path.
        std::optional<QString> changed;
        ModalAnswer running(Is<SettingsDialog>, [&](QWidget* w) {
            auto& d = *static_cast<SettingsDialog*>(w);
            EXPECT_EQ(d.FolderEdit()->text(), QDir::toNativeSeparators(QDir::currentPath()));
            EXPECT_TRUE(d.FolderEdit()->isReadOnly());
            // Answers the folder chooser from within the settings dialog's answer; it has to be
            // set up before the button click that opens the chooser.
            ModalAnswer chooser(Is<QFileDialog>, [&](QWidget* fd) {
                auto* dialog = static_cast<QFileDialog*>(fd);
                EXPECT_EQ(dialog->windowTitle(), "フォルダーの選択");
                ChooseInFileDialog(other.path())(dialog);
            });
            Control<QPushButton>(d, kFolderButtonId)->click();
            EXPECT_TRUE(chooser.Seen());
            // The row shows the new folder before the dialog closes, in both passes; only OK may
            // hand it on.
            EXPECT_EQ(d.FolderEdit()->text(), QDir::toNativeSeparators(other.path()));
            ok ? d.accept() : d.reject();
        });
        OpenSettingsDialog(nullptr, f.board,
                           {.changeFolder = [&](const QString& folder) { changed = folder; },
                            .launcher = &f.launcher,
                            .lookup = FakeMachine()});
        EXPECT_TRUE(running.Seen());
        if (ok) {
            ASSERT_TRUE(changed.has_value());
            // Compares canonical paths, so a temporary folder reached through a symbolic link or
            // spelt differently still matches.
            EXPECT_EQ(QDir(*changed).canonicalPath(), QDir(other.path()).canonicalPath());
        } else {
            EXPECT_FALSE(changed.has_value());
        }
    }
}

}  // namespace
}  // namespace glint
