// SPDX-License-Identifier: MIT
#include "settings_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "atomic_file.h"
#include "colour_picker_dialog.h"
#include "item_files.h"
#include "item_select_dialog.h"
#include "schedule_dialog.h"

namespace glint {
namespace {

// Builds the settings dialog and runs it on form_, a private copy of the settings. The pickers and
// sub-dialogs change that copy directly, while the edits and check boxes reach it through
// TransferIn. The builders create the controls and also enter them in per-mode hide lists, from
// which the constructor finally hides the ones not used in this run mode. OK closes the dialog
// only when TransferIn succeeds. The edit buttons work from the number now in their field and hand
// a list of candidate programs to LaunchFirst, which tries them in turn.
constexpr int kWidthDu = 307, kHeightDu = 323;
constexpr int kButtonH = 14, kEditH = 12, kCheckH = 10;
// Rows shared by the three columns.
constexpr int kRowLit = 20, kRowUnlit = 38, kRowBackground = 56, kRowFont = 76, kRowSpeed = 98;
// kRowNumber2 serves the split column alone, which has two file numbers; the other columns leave
// that row empty.
constexpr int kRowNumber = 120, kRowNumber2 = 138, kRowShow = 162, kRowSelect = 178;

// The result indexes numbers_, which has as many slots as kSettingsFieldOrder, so an enumerator's
// value must stay below that count.
int Index(SettingsField f) { return static_cast<int>(f); }

const QString kSpeedLabel = QStringLiteral("ｽﾋﾟｰﾄﾞ");
const QString kNumberName = QStringLiteral("番号");

}  // namespace

// The last two calls depend on the builders: ShowNumbers writes to the edit of each field in
// kSettingsFieldOrder, Port from BuildRightSide included, and HideForMode reads lists that are
// complete only once the builders have run. A control added later must look after its own
// visibility, as in ShowWebAccess.
SettingsDialog::SettingsDialog(const SettingsForm& form, SettingsServices services, QWidget* parent)
    : TemplateDialog(kWidthDu, kHeightDu, QStringLiteral("設定"), parent),
      form_(form),
      services_(std::move(services)) {
    BuildStandardColumn();
    BuildSplitColumn();
    BuildAnimationColumn();
    BuildRightSide();
    BuildServerFields();
    BuildFolderRow();
    ShowNumbers();
    HideForMode();
}

// field indexes form_.colours. The lambda reads that entry at the click, not now, so a reopened
// picker starts from the colour last accepted.
QPushButton* SettingsDialog::AddColourButton(int id, const QString& caption, int field, DuRect r) {
    QPushButton* button = AddButton(id, caption, r);
    connect(button, &QPushButton::clicked, this, [this, field] {
        ColourPickerDialog picker(form_.colours[field], this);
        // With no colour chosen the field keeps its code.
        if (picker.exec() == QDialog::Accepted && picker.Index() >= 0)
            form_.colours[field] = picker.Index();
    });
    return button;
}

// The lambda keeps a reference to font, so it must live as long as the button; the callers pass
// members of form_, which do. The host therefore edits the working copy in place.
QPushButton* SettingsDialog::AddFontButton(int id, LogFont& font, DuRect r) {
    QPushButton* button = AddButton(id, QStringLiteral("フォント"), r);
    // Cancel leaves the copy as it was.
    connect(button, &QPushButton::clicked, this,
            [this, &font] { services_.host.ChooseFont(font); });
    return button;
}

// The edit stored in numbers_ is the one ShowNumbers fills and TransferIn checks; a field without
// its slot filled would leave a null pointer there.
void SettingsDialog::AddSpeed(SettingsField field, int id, DuRect label, DuRect edit) {
    QLabel* caption = AddLabel(kSpeedLabel, label);
    numbers_[Index(field)] = AddEdit(id, kSpeedLabel, edit);
    caption->setBuddy(numbers_[Index(field)]);
}

// Puts the arrows flush against the edit's right side: an edit at x 15, 24 wide, gets them at x
// 39. The false argument makes them stop at the ends of the range instead of wrapping. Edit and
// arrows go into the hide list together, so neither is left alone in server mode.
void SettingsDialog::AddFileNumber(SettingsField field, int id, int upDownId, const QString& name,
                                   DuRect edit) {
    QLineEdit* number = AddEdit(id, name, edit);
    numbers_[Index(field)] = number;
    auto* upDown = new UpDown(number, kFileNumberRange, false, Container());
    Place(upDown, upDownId, {edit.x + edit.w, edit.y, 9, edit.h});
    hideInServer_.insert(hideInServer_.end(), {number, upDown});
}

// button is captured by value because the callers pass a temporary, which is gone long before a
// click.
void SettingsDialog::AddEditButton(const EditButton& button, DuRect r) {
    QPushButton* edit = AddButton(button.id, QStringLiteral("編集"), r);
    connect(edit, &QPushButton::clicked, this, [this, button] { LaunchEditor(button); });
    hideInServer_.push_back(edit);
}

// which is 0 for comment, 1 for split and 2 for animation. The arrays here, in TransferIn and in
// OnShowClicked must keep that same order, or a box would change another kind's flag.
void SettingsDialog::AddShowCheck(int id, int which, DuRect r) {
    const int flags[] = {form_.Comment, form_.Split, form_.Animate};
    QCheckBox* check = AddCheck(id, QStringLiteral("表示"), r);
    check->setChecked(flags[which] != 0);
    showChecks_[which] = check;
    // clicked fires for the user's clicks but not for setChecked, so OnShowClicked can put the
    // tick back without calling itself again.
    connect(check, &QCheckBox::clicked, this, [this, which] { OnShowClicked(which); });
    hideInServer_.push_back(check);
    hideInSchedule_.push_back(check);
}

// selection must be a string inside form_, since the lambda writes to it at a later click. The
// select dialog works on its own checks, and Cancel leaves the string untouched.
void SettingsDialog::AddSelectButton(int id, std::string& selection, DuRect r) {
    QPushButton* button = AddButton(id, QStringLiteral("選択"), r);
    connect(button, &QPushButton::clicked, this, [this, &selection] {
        ItemSelectDialog dialog(ChecksFromSelection(selection), this);
        if (dialog.exec() == QDialog::Accepted) selection = SelectionFromChecks(dialog.Checks());
    });
    hideInServer_.push_back(button);
    hideInSchedule_.push_back(button);
}

// The small offsets line up controls of different heights: the 14-high edit button starts one
// above the 12-high number edit, covering 119 to 133 around 120 to 132, and the 10-high speed
// label starts two lower so that both end at 110.
void SettingsDialog::BuildStandardColumn() {
    BeginGroup(QStringLiteral("標準"), {7, 7, 88, 196});
    AddColourButton(1052, QStringLiteral("点灯色"), kCommentLit, {15, kRowLit, 72, kButtonH});
    AddColourButton(1053, QStringLiteral("消灯色"), kCommentUnlit, {15, kRowUnlit, 72, kButtonH});
    AddColourButton(1054, QStringLiteral("背景色"), kCommentBackground,
                    {15, kRowBackground, 72, kButtonH});
    AddFontButton(1058, form_.font32, {15, kRowFont, 72, kButtonH});
    AddSpeed(SettingsField::CommentSpeed, 1008, {15, kRowSpeed + 2, 30, 10},
             {47, kRowSpeed, 36, kEditH});
    AddFileNumber(SettingsField::CommentFile, 1071, 1073, kNumberName,
                  {15, kRowNumber, 24, kEditH});
    AddEditButton({1067, SettingsField::CommentFile, CommentFileName, false},
                  {53, kRowNumber - 1, 34, kButtonH});
    AddShowCheck(1002, 0, {15, kRowShow, 50, kCheckH});
    AddSelectButton(1074, form_.CommentSelect, {15, kRowSelect, 72, kButtonH});
    EndGroup();
}

// The captions beside the colour buttons stay in every mode, while those beside the file numbers
// join hideInServer_, because the edits they describe are hidden there. The two number fields get
// the row's caption in their names to tell them apart.
void SettingsDialog::BuildSplitColumn() {
    BeginGroup(QStringLiteral("スプリット"), {99, 7, 112, 196});
    const QString upper = QStringLiteral("上段"), lower = QStringLiteral("下段");
    AddLabel(upper, {105, kRowLit + 2, 20, 10});
    AddColourButton(1061, QStringLiteral("点灯色"), kSplitUpperLit, {127, kRowLit, 38, kButtonH});
    AddColourButton(1063, QStringLiteral("消灯色"), kSplitUpperUnlit, {167, kRowLit, 38, kButtonH});
    AddLabel(lower, {105, kRowUnlit + 2, 20, 10});
    AddColourButton(1065, QStringLiteral("点灯色"), kSplitLowerLit, {127, kRowUnlit, 38, kButtonH});
    AddColourButton(1066, QStringLiteral("消灯色"), kSplitLowerUnlit,
                    {167, kRowUnlit, 38, kButtonH});
    AddColourButton(1064, QStringLiteral("背景色"), kSplitBackground,
                    {127, kRowBackground, 78, kButtonH});
    AddFontButton(1057, form_.font16, {127, kRowFont, 78, kButtonH});
    AddSpeed(SettingsField::SplitSpeed, 1009, {105, kRowSpeed + 2, 30, 10},
             {137, kRowSpeed, 36, kEditH});
    hideInServer_.push_back(AddLabel(upper, {105, kRowNumber + 2, 20, 10}));
    AddFileNumber(SettingsField::HeadlineFile, 1041, 1072, upper + u' ' + kNumberName,
                  {127, kRowNumber, 24, kEditH});
    AddEditButton({1068, SettingsField::HeadlineFile, HeadlineFileName, false},
                  {167, kRowNumber - 1, 38, kButtonH});
    hideInServer_.push_back(AddLabel(lower, {105, kRowNumber2 + 2, 20, 10}));
    AddFileNumber(SettingsField::SplitFile, 1045, 1046, lower + u' ' + kNumberName,
                  {127, kRowNumber2, 24, kEditH});
    AddEditButton({1070, SettingsField::SplitFile, SplitFileName, false},
                  {167, kRowNumber2 - 1, 38, kButtonH});
    AddShowCheck(1003, 1, {105, kRowShow, 50, kCheckH});
    AddSelectButton(1075, form_.SplitSelect, {105, kRowSelect, 100, kButtonH});
    EndGroup();
}

void SettingsDialog::BuildAnimationColumn() {
    BeginGroup(QStringLiteral("アニメーション"), {215, 7, 85, 196});
    AddColourButton(1055, QStringLiteral("点灯色"), kAnimationLit, {223, kRowLit, 70, kButtonH});
    AddColourButton(1056, QStringLiteral("消灯色"), kAnimationUnlit,
                    {223, kRowUnlit, 70, kButtonH});
    AddColourButton(1060, QStringLiteral("背景色"), kAnimationBackground,
                    {223, kRowBackground, 70, kButtonH});
    AddSpeed(SettingsField::AnimationSpeed, 1010, {223, kRowSpeed + 2, 30, 10},
             {255, kRowSpeed, 36, kEditH});
    AddFileNumber(SettingsField::AnimationFile, 1043, 1044, kNumberName,
                  {223, kRowNumber, 24, kEditH});
    AddEditButton({1069, SettingsField::AnimationFile, AnimationFileName, true},
                  {261, kRowNumber - 1, 32, kButtonH});
    AddShowCheck(1004, 2, {223, kRowShow, 50, kCheckH});
    AddSelectButton(1076, form_.AnimateSelect, {223, kRowSelect, 70, kButtonH});
    EndGroup();
}

// Shared by the modes in part: the port shows only in server mode, the schedule button only in
// schedule mode, the clock box in normal and schedule mode, and the time box in normal mode alone.
// The start-up box is in no hide list and so shows in each mode.
void SettingsDialog::BuildRightSide() {
    QPushButton* schedule =
        AddButton(kScheduleButtonId, QStringLiteral("スケジュール設定"), {7, 212, 88, kButtonH});
    connect(schedule, &QPushButton::clicked, this, [this] {
        // The schedule dialog gets the table to start from, and form_.schedule is replaced only on
        // OK, so cancelling it loses nothing already set here.
        ScheduleDialog dialog(form_.schedule, services_.clock, this);
        if (dialog.exec() == QDialog::Accepted) form_.schedule = dialog.Table();
    });
    hideInServer_.push_back(schedule);
    hideInNormal_.push_back(schedule);

    clock_ = AddCheck(1001, QStringLiteral("時計"), {215, 212, 60, kCheckH});
    jikoku_ = AddCheck(1000, QStringLiteral("時刻"), {215, 226, 60, kCheckH});
    QLabel* portLabel = AddLabel(QStringLiteral("ポート番号"), {215, 244, 40, 10}, 1077);
    numbers_[Index(SettingsField::Port)] =
        AddEdit(1011, QStringLiteral("ポート番号"), {257, 242, 43, kEditH});
    portLabel->setBuddy(numbers_[Index(SettingsField::Port)]);
    start_ = AddCheck(1062, QStringLiteral("起動時にモード選択ダイアログを表示する。"),
                      {7, 302, 200, kCheckH});
    clock_->setChecked(form_.Clock != 0);
    jikoku_->setChecked(form_.Jikoku != 0);
    start_->setChecked(form_.Start != 0);
    // These only take the controls into the working copy (numbers checked too).
    for (QCheckBox* check : {clock_, jikoku_, start_})
        connect(check, &QCheckBox::clicked, this, [this] { TransferIn(); });
    AddOkCancel({250, 282, 50, kButtonH}, {250, 300, 50, kButtonH});

    hideInServer_.insert(hideInServer_.end(), {jikoku_, clock_});
    hideInSchedule_.insert(hideInSchedule_.end(),
                           {jikoku_, numbers_[Index(SettingsField::Port)], portLabel});
    hideInNormal_.insert(hideInNormal_.end(), {numbers_[Index(SettingsField::Port)], portLabel});
}

void SettingsDialog::BuildServerFields() {
    // Where the schedule button stands in the other modes.
    const QString listenName = QStringLiteral("待ち受けアドレス");
    const QString allowName = QStringLiteral("許可する相手");
    QLabel* listenLabel = AddLabel(listenName, {7, 214, 62, 10}, 1080);
    listenAddress_ = AddEdit(1078, listenName, {71, 212, 136, kEditH});
    listenLabel->setBuddy(listenAddress_);
    QLabel* allowLabel = AddLabel(allowName, {7, 232, 62, 10}, 1081);
    allowFrom_ = AddEdit(1079, allowName, {71, 230, 136, kEditH});
    allowLabel->setBuddy(allowFrom_);
    listenAddress_->setText(QString::fromStdString(form_.ListenAddress));
    allowFrom_->setText(QString::fromStdString(form_.AllowFrom));
    // Placeholder text shows only while the edit is empty, so it tells the user what an empty
    // value stands for.
    listenAddress_->setPlaceholderText(QStringLiteral("すべてのアドレス"));
    allowFrom_->setPlaceholderText(QStringLiteral("すべての相手 (例 192.168.1.0/24, ::1)"));
    // The casts give the braced list a single element type; with QLabel and QLineEdit pointers
    // mixed, the loop would not compile.
    for (QWidget* w : {static_cast<QWidget*>(listenLabel), static_cast<QWidget*>(listenAddress_),
                       static_cast<QWidget*>(allowLabel), static_cast<QWidget*>(allowFrom_)}) {
        hideInNormal_.push_back(w);
        hideInSchedule_.push_back(w);
    }
}

// into changes only when check returns an empty message, and it gets the trimmed text, so
// surrounding blanks are neither checked nor stored. On a bad text the whole entry is selected,
// ready to be typed over.
bool SettingsDialog::TakeText(QLineEdit* edit, std::string (*check)(std::string_view),
                              std::string& into) {
    if (edit->isHidden()) return true;  // as a hidden number keeps its value
    const std::string text = edit->text().trimmed().toStdString();
    const std::string message = check(text);
    if (message.empty()) {
        into = text;
        return true;
    }
    ShowWarningBox(this, QString::fromStdString(message), QString::fromUtf8(kValidationCaption));
    edit->setFocus();
    edit->selectAll();
    return false;
}

void SettingsDialog::BuildFolderRow() {
    // Shown in every mode: the folder outlives the mode of this run.
    const QString name = QStringLiteral("フォルダー");
    folderEdit_ = AddEdit(kFolderEditId, name, {7, 266, 200, kEditH});
    folderEdit_->setReadOnly(true);
    // The edit must exist by now, because SetFolder writes to it. The current folder stands until
    // the caller sets the board's own.
    SetFolder(QDir::currentPath());
    QPushButton* choose =
        AddButton(kFolderButtonId, QStringLiteral("フォルダー..."), {7, 282, 60, kButtonH});
    connect(choose, &QPushButton::clicked, this, [this] {
        // A second visit to the chooser starts from the folder picked before, not from the
        // board's.
        const QString start = chosenFolder_.isEmpty() ? folder_ : chosenFolder_;
        const QString folder = ChooseFolder(this, start);
        if (folder.isEmpty()) return;
        chosenFolder_ = QDir(folder).absolutePath();
        folderEdit_->setText(QDir::toNativeSeparators(chosenFolder_));
    });
}

// Once the user has chosen a folder, the row goes on showing that choice; folder_ still follows
// the board, and LaunchEditor uses it.
void SettingsDialog::SetFolder(const QString& folder) {
    folder_ = folder;
    if (chosenFolder_.isEmpty()) folderEdit_->setText(QDir::toNativeSeparators(folder_));
}

// Runs after the constructor, so HideForMode has already passed; the mode test here keeps the row
// out of the other modes. An empty newPassword gives the row without its button.
void SettingsDialog::ShowWebAccess(const QString& url, std::function<QString()> newPassword) {
    if (form_.mode != RunMode::Server) return;
    const QString name = QStringLiteral("Web リモート");
    QLabel* label = AddLabel(name, {7, 250, 62, 10});
    QLineEdit* edit = AddEdit(kWebAccessId, name, {71, 248, 136, kEditH});
    label->setBuddy(edit);
    edit->setReadOnly(true);
    edit->setText(url);
    edit->setCursorPosition(0);
    // Children added to a dialog already on screen stay invisible until shown explicitly.
    label->show();
    edit->show();
    if (!newPassword) return;
    QPushButton* make =
        AddButton(kWebPasswordId, QStringLiteral("新しいパスワード"), {210, 247, 70, 14});
    // url and newPassword are copied into the lambda because the click comes after this call has
    // returned. The text is rebuilt from url each time, so a second click replaces the earlier
    // password instead of adding to it.
    connect(make, &QPushButton::clicked, this, [this, edit, url, newPassword] {
        const QString made = newPassword();
        if (made.isEmpty()) {
            services_.host.ShowWarning("新しいパスワードを保存できませんでした。", "Web リモート");
            return;
        }
        // Shown this once: the board keeps only its hash.
        edit->setText(QStringLiteral("%1  admin パスワード: %2").arg(url, made));
        edit->setCursorPosition(0);
    });
    make->show();
}

// Works by exception: a widget in none of the three lists is visible in all modes. One meant for a
// single mode must therefore be entered in both other lists, as the server fields are.
void SettingsDialog::HideForMode() {
    const auto& hidden = form_.mode == RunMode::Server     ? hideInServer_
                         : form_.mode == RunMode::Schedule ? hideInSchedule_
                                                           : hideInNormal_;
    for (QWidget* w : hidden) w->hide();
}

void SettingsDialog::ShowNumbers() {
    for (SettingsField f : kSettingsFieldOrder)
        numbers_[Index(f)]->setText(QString::number(form_.Field(f)));
}

// Not all or nothing: the check boxes are stored first, then the numbers one by one, so a bad
// third number leaves the flags and the first two numbers already updated in form_. OnShowClicked
// relies on the flags being stored even when a number fails.
bool SettingsDialog::TransferIn() {
    form_.Clock = clock_->isChecked() ? 1 : 0;
    form_.Jikoku = jikoku_->isChecked() ? 1 : 0;
    form_.Start = start_->isChecked() ? 1 : 0;
    int* flags[] = {&form_.Comment, &form_.Split, &form_.Animate};
    for (int i = 0; i < 3; ++i) *flags[i] = showChecks_[i]->isChecked() ? 1 : 0;
    for (SettingsField f : kSettingsFieldOrder) {
        // A field this mode hides cannot be corrected: it keeps its value.
        if (numbers_[Index(f)]->isHidden()) continue;
        const auto value = TakeInt(numbers_[Index(f)], RangeOf(f));
        if (!value) return false;
        form_.Field(f) = *value;
    }
    // The && stops at the first bad text, so the user gets one message at a time.
    return TakeText(listenAddress_, ListenAddressMessage, form_.ListenAddress) &&
           TakeText(allowFrom_, AllowFromMessage, form_.AllowFrom);
}

// Staying open on a failure leaves the user at the field that was refused.
void SettingsDialog::accept() {
    if (TransferIn()) QDialog::accept();
}

// Keeps at least one kind shown. With only split ticked, clearing it gives 0, 0, 0; KeepOneChecked
// then returns true, the user is told, and both form_.Split and the box go back to set.
void SettingsDialog::OnShowClicked(int which) {
    TransferIn();
    // A local copy, so whatever KeepOneChecked does to it does not reach form_; the flag is
    // restored there separately below.
    int flags[] = {form_.Comment, form_.Split, form_.Animate};
    if (!KeepOneChecked(flags, 3, which)) return;
    ShowWarningBox(this, QString::fromUtf8(kChooseOneMessage), QString::fromUtf8(kShowCaption));
    int* fields[] = {&form_.Comment, &form_.Split, &form_.Animate};
    *fields[which] = 1;
    showChecks_[which]->setChecked(true);
}

// Uses the one number beside the clicked button, so a bad value in another field, such as a speed,
// brings up its message but does not stop the editor.
void SettingsDialog::LaunchEditor(const EditButton& button) {
    TransferIn();  // its messages show; the launch does not depend on the rest
    // The number beside the button as it stands; a bad one was just named.
    const auto number =
        CheckIntField(numbers_[Index(button.number)]->text().toStdString(), kFileNumberRange).value;
    if (!number) return;
    const QString file = QString::fromStdString(button.fileName(*number));
    // This is the folder the board reads; one newly picked in this dialog does not affect where
    // files are opened.
    const QString& folder = folder_;
    std::vector<LaunchRequest> requests;
    if (button.animation) {
        // Animations have at most one candidate, and no file is created for them. With no
        // candidate the list stays empty and LaunchFirst reports it.
        if (auto request = AnimationEditorLaunch(file, folder, services_.lookup))
            requests.push_back(*request);
    } else {
        // The user asked to edit this number: give the editor a file to open.
        const QString path = QDir(folder).filePath(file);
        // The existence test comes first so that a file with content is never replaced by the
        // empty one.
        if (!QFileInfo::exists(path)) WriteFileAtomically(path.toStdString(), std::string_view{});
        requests = TextEditorLaunches(file, folder, services_.lookup);
    }
    LaunchFirst(services_.launcher, std::move(requests), QDir(folder).filePath(file), this);
}

// Each failed start calls this again with one request fewer: with A, B and C, a failing A leads to
// a call with B and C, and after C fails the empty list brings up the box. launcher is held by
// reference and must outlive a pending start.
void LaunchFirst(Launcher& launcher, std::vector<LaunchRequest> requests, const QString& path,
                 QWidget* parent) {
    if (requests.empty()) {
        // Said even when the dialog has closed meanwhile: the click must answer.
        ShowWarningBox(parent, QDir::toNativeSeparators(path) + QString::fromUtf8(kNoEditorSuffix),
                       QString::fromUtf8(kEditCaption));
        return;
    }
    // Copied before the erase, which would invalidate a reference to it. The callback then holds
    // only the requests not yet tried.
    const LaunchRequest first = requests.front();
    requests.erase(requests.begin());
    // Becomes null if the dialog is destroyed before the callback runs, and the box then opens
    // without a parent.
    QPointer<QWidget> guard(parent);
    launcher.Start(first, [&launcher, requests, path, guard] {
        LaunchFirst(launcher, requests, path, guard.data());
    });
}

}  // namespace glint
