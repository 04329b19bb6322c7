// SPDX-License-Identifier: MIT
#include "page_direct.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "atomic_file.h"
#include "protocol.h"
#include "qt_text.h"
#include "remote_commands.h"
#include "remote_host.h"
#include "remote_texts.h"
#include "remote_ui.h"
#include "wait_state.h"

namespace glint {
namespace {

// Turns typing into a stream of commands: a change in an input goes to that mode's finisher, and a
// finished line is checked, listed, queued and then sent by Pump as the queue allows. Received
// passes the reply to the queue and runs Pump again, so sending moves on from reply to reply. A
// lost connection or an unsendable headline stops the sender but keeps its lines, and Resume
// followed by Pump starts them again. The queue, the finishers and the last texts are kept per
// mode, so switching the page between modes does not mix their lines.
constexpr int kPortId = 1017;
constexpr int kHeightUnits = 245;
constexpr int kInputPoints = 20;
constexpr int kHeadlinePoints = 16;

}  // namespace

CPage_direct::CPage_direct(const RemoteContext& context, QWidget* parent)
    : RemotePage(context, kPortId, kHeightUnits, parent) {
    using enum FormKind;
    const FormRow rows[] = {
        {Push, 1009, remote_text::kSave, {243, 34, 43, 14}},
        {Push, 1010, remote_text::kClear, {243, 54, 43, 14}},
        {Radio, 1012, remote_text::kStandard, {243, 82, 43, 14}},
        {Radio, 1013, remote_text::kSplit, {243, 102, 43, 14}},
        {PushCheck, 1016, remote_text::kFixedDisplay, {243, 116, 43, 14}},
        {TextEdit, 1003, "", {12, 14, 213, 23}, remote_text::kStandardInput},
        {List, 1007, "", {12, 56, 213, 154}, remote_text::kStandardList},
        {Edit, 1014, "", {12, 14, 60, 20}, remote_text::kHeadline},
        {TextEdit, 1005, "", {12, 44, 213, 23}, remote_text::kSplitInput},
        {List, 1011, "", {12, 86, 213, 124}, remote_text::kSplitList},
    };
    Build(rows);
    save_ = Get<QPushButton>(1009);
    clear_ = Get<QPushButton>(1010);
    standard_ = Get<QRadioButton>(1012);
    split_ = Get<QRadioButton>(1013);
    fixed_ = Get<QPushButton>(1016);
    standardInput_ = Get<QPlainTextEdit>(1003);
    standardList_ = Get<QListWidget>(1007);
    headline_ = Get<QLineEdit>(1014);
    splitInput_ = Get<QPlainTextEdit>(1005);
    splitList_ = Get<QListWidget>(1011);
    GroupModes(standard_, split_);
    headline_->setFont(GothicFont(kHeadlinePoints));
    for (QPlainTextEdit* input : {standardInput_, splitInput_}) {
        input->setFont(GothicFont(kInputPoints));
        input->setLineWrapMode(QPlainTextEdit::NoWrap);
        input->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    // The state, not the click: keys and assistive tools switch it too.
    connect(split_, &QRadioButton::toggled, this, &CPage_direct::ShowMode);
    // textEdited reports only the user's typing, so the setText in Pump does not come back through
    // HeadlineEdited.
    connect(headline_, &QLineEdit::textEdited, this, &CPage_direct::HeadlineEdited);
    connect(standardInput_, &QPlainTextEdit::textChanged, this,
            [this] { InputChanged(DirectMode::Standard); });
    connect(splitInput_, &QPlainTextEdit::textChanged, this,
            [this] { InputChanged(DirectMode::Split); });
    connect(save_, &QPushButton::clicked, this, &CPage_direct::SaveClicked);
    connect(clear_, &QPushButton::clicked, this, &CPage_direct::ClearClicked);
    // Only the inputs are switched off until sending is possible; saving and clearing the list
    // work without a connection.
    SetSendingEnabled(false);
    ShowMode();
}

DirectMode CPage_direct::Mode() const {
    return split_->isChecked() ? DirectMode::Split : DirectMode::Standard;
}

QPlainTextEdit* CPage_direct::Input(DirectMode mode) const {
    return mode == DirectMode::Split ? splitInput_ : standardInput_;
}

QListWidget* CPage_direct::List(DirectMode mode) const {
    return mode == DirectMode::Split ? splitList_ : standardList_;
}

void CPage_direct::ShowMode() {
    const bool split = Mode() == DirectMode::Split;
    standardInput_->setVisible(!split);
    standardList_->setVisible(!split);
    headline_->setVisible(split);
    splitInput_->setVisible(split);
    splitList_->setVisible(split);
    fixed_->setVisible(split);
}

// Both inputs are switched, the hidden one too, so a later change of mode finds the right state.
void CPage_direct::SetSendingEnabled(bool on) {
    standardInput_->setEnabled(on);
    splitInput_->setEnabled(on);
}

void CPage_direct::ClockSwitched(bool on) { SetSendingEnabled(!on); }

void CPage_direct::InputChanged(DirectMode mode) {
    // The clear() further down signals textChanged at once; without this test the emptied input
    // would reach the finisher as if the user had deleted the line.
    if (emptyingInput_) return;
    QPlainTextEdit* input = Input(mode);
    const std::string text = EditTextToCp932(input->toPlainText());
    if (text == lastText_[static_cast<size_t>(mode)]) return;
    // Remembered before the checks below, so a refused line is not refused again by a signal that
    // leaves the text unchanged, only after a real edit.
    lastText_[static_cast<size_t>(mode)] = text;
    auto line = finishers_[static_cast<size_t>(mode)].OnChange(text);
    if (!line) return;
    // Refused whole rather than sent with "?" in place of what cp932 lacks; the
    // text stays in the input.
    const QString unsendable = FirstUnsendable(
        (mode == DirectMode::Split ? headline_->text() : QString()) + input->toPlainText());
    if (!unsendable.isEmpty()) {
        Host().Message(this, Ui(remote_text::kSend), UnsendableMessage(unsendable));
        return;
    }
    // The cut is made before queueing, so list, queue and saved text hold the shortened line.
    // Switching the button later does not bring the rest back.
    if (mode == DirectMode::Split && fixed_->isChecked()) *line = CutForFixedDisplay(*line);
    // Refused before it is queued, so the text stays in the input to be shortened.
    const OutgoingCommand command = mode == DirectMode::Split
                                        ? SplitCommand(false, std::string(), *line)
                                        : CommentCommand(*line);
    // This command is built only for the length check and then dropped. Its headline is empty
    // because the real one is read in Pump when the line goes out.
    if (command.Refused()) {
        Host().Message(this, Ui(remote_text::kSend), Ui(TooLongMessage(command.maxText)));
        return;
    }
    // List and queue grow together, so a line's queue index is also its row, which Pump relies on
    // to select it. The item is added first because Commit takes the line by move.
    List(mode)->addItem(Cp932ToEditText(*line));
    queue_.Commit(mode, std::move(*line));
    Wait().Begin();
    emptyingInput_ = true;
    input->clear();
    emptyingInput_ = false;
    // The finisher starts afresh along with the emptied input, and the remembered text is cleared
    // to match, so the same line can be typed and sent twice in a row.
    finishers_[static_cast<size_t>(mode)].Reset();
    lastText_[static_cast<size_t>(mode)].clear();
    Pump();
}

void CPage_direct::Pump() {
    for (;;) {
        // Tested on every turn and before Advance, so a bad headline stops a split line while it
        // is still in the queue.
        if (HoldForHeadline()) return;
        DirectQueue::Step step = queue_.Advance(CanSend());
        if (step.kind == DirectQueue::Step::Kind::None) return;
        if (step.kind == DirectQueue::Step::Kind::Finished) {
            SenderDone();
            continue;  // the other mode may have lines waiting
        }
        List(step.mode)->setCurrentRow(static_cast<int>(step.index));
        std::string text;
        if (step.mode == DirectMode::Split) {
            // The headline is taken as it stands now, not as it was when the line was typed, and
            // the normalised form is written back so the input shows what is sent.
            const std::string headline = NormaliseHeadline(EditTextToCp932(headline_->text()));
            headline_->setText(Cp932ToEditText(headline));
            text = SplitCommand(fixed_->isChecked(), headline, step.line).text;
        } else {
            text = CommentCommand(step.line).text;
        }
        Send(text);
        SetStatus(Ui(remote_text::kDirectSending));
        // Both buttons stay off until SenderDone, HoldForHeadline or ConnectionEnded turns them on
        // again.
        save_->setEnabled(false);
        clear_->setEnabled(false);
    }
}

bool CPage_direct::HoldForHeadline() {
    // The headline is read as each split line goes; one changed meanwhile to
    // a text the board cannot take holds the lines until it is mended.
    if (!queue_.SenderRunning() || queue_.AwaitingReply() ||
        queue_.SenderMode() != DirectMode::Split || !queue_.Pending(DirectMode::Split) ||
        !CanSend())
        return false;
    const QString unsendable = FirstUnsendable(headline_->text());
    if (unsendable.isEmpty()) return false;
    queue_.OnConnectionLost();  // the sender stops; its lines wait for Resume
    // Tells HeadlineEdited that split lines are waiting for a better headline. The message comes
    // last, when buttons and wait state are already settled.
    heldForHeadline_ = true;
    SetStatus(QString());
    save_->setEnabled(true);
    clear_->setEnabled(true);
    Wait().End();
    Host().Message(this, Ui(remote_text::kSend), UnsendableMessage(unsendable));
    return true;
}

void CPage_direct::HeadlineEdited(const QString& text) {
    // While the headline is still unsendable, another sender runs or sending is not possible, the
    // flag stays set and the next edit tries again.
    if (!heldForHeadline_ || !FirstUnsendable(text).isEmpty() || queue_.SenderRunning() ||
        !CanSend())
        return;
    heldForHeadline_ = false;
    queue_.Resume(DirectMode::Split);
    // With no split line left to send, Resume starts no sender, and a wait begun here would have
    // no reply to end it.
    if (!queue_.SenderRunning()) return;
    Wait().Begin();
    Pump();
}

void CPage_direct::SenderDone() {
    SetStatus(QString());
    save_->setEnabled(true);
    clear_->setEnabled(true);
    // Lines of the page's mode that came while another mode's sender ran.
    queue_.Resume(Mode());
}

void CPage_direct::Received(const QByteArray& text) {
    HiddenEdit()->setText(
        QStringFromCp932(std::string_view(text.constData(), size_t(text.size()))));
    SetStatus(QString());
    const DirectMode mode = Mode();
    // The wait ends only when the shown mode has nothing left to send: with 3 lines queued and 2
    // sent it goes on, with 3 sent it ends.
    if (queue_.Sent(mode) == queue_.Queued(mode)) Wait().End();
    if (queue_.OnReply(std::string_view(text.constData(), size_t(text.size())))) Pump();
}

void CPage_direct::ConnectionEnded() {
    // True means there was sending to break off, which had set the status and switched the buttons
    // off.
    if (queue_.OnConnectionLost()) {
        ClearStatus();
        save_->setEnabled(true);
        clear_->setEnabled(true);
    }
    RemotePage::ConnectionEnded();
}

void CPage_direct::ConnectionUp(bool byClick) {
    if (byClick) standardInput_->setFocus();
    // Lines not sent before the connection was lost go out now.
    queue_.Resume(Mode());
    // Wait only if Resume found lines to send. If the headline is still unsendable, Pump stops
    // them again through HoldForHeadline, which also ends this wait.
    if (queue_.SenderRunning()) Wait().Begin();
    Pump();
}

void CPage_direct::SaveClicked() {
    // The text is taken before the dialog opens, so the file holds the lines as they were at the
    // click.
    const std::string text = queue_.SaveText(Mode());
    const QString path =
        Host().SaveFileName(this, Ui(remote_text::kTextFilter), QStringLiteral("txt"));
    if (path.isEmpty()) return;
    if (!WriteFileAtomically(QFile::encodeName(path).toStdString(), text))
        Host().Message(this, Ui(remote_text::kErrorCaption),
                       QFileInfo(path).fileName() + Ui(remote_text::kSaveFailed));
}

void CPage_direct::ClearClicked() {
    if (!Host().Ask(this, Ui(remote_text::kConfirm), Ui(remote_text::kClearQuestion))) return;
    const DirectMode mode = Mode();
    // The list and the queue must be emptied together, or rows and queue indices would no longer
    // match.
    List(mode)->clear();
    queue_.Clear(mode);
}

}  // namespace glint
