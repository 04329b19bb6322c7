// SPDX-License-Identifier: MIT
#include "page_comment.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "protocol.h"
#include "remote_commands.h"
#include "remote_host.h"
#include "remote_texts.h"
#include "remote_ui.h"
#include "text_encoding.h"
#include "wait_state.h"

namespace glint {
namespace {

// Sends one text command per click, built either from a single comment or from a headline over a
// lower text, and then waits for a reply before the next. The radio buttons decide which inputs
// are shown, which one a file is loaded into and which command is built. Text is checked for
// characters cp932 lacks, converted and checked for length before it goes out. The flag waiting_
// spans SendClicked to Received or ConnectionEnded, and the send button stays off meanwhile,
// whatever the clock or the connection state asks for.
constexpr int kPortId = 1007;
constexpr int kHeightUnits = 247;
constexpr int kHeadlinePoints = 16;

}  // namespace

CPage_comment::CPage_comment(const RemoteContext& context, QWidget* parent)
    : RemotePage(context, kPortId, kHeightUnits, parent) {
    using enum FormKind;
    // The comment box and the headline with its lower text share one area (both end at 14 + 196 =
    // 44 + 166 = 210), so ShowMode must keep one set hidden.
    const FormRow rows[] = {
        {Push, 1001, remote_text::kSend, {243, 34, 43, 14}},
        {Push, 1005, remote_text::kOpen, {243, 54, 43, 14}},
        {Radio, 1014, remote_text::kStandard, {243, 82, 43, 14}},
        {Radio, 1015, remote_text::kSplit, {243, 102, 43, 14}},
        {TextEdit, 1010, "", {12, 14, 213, 196}, remote_text::kComment},
        {Edit, 1009, "", {12, 14, 60, 20}, remote_text::kHeadline},
        {TextEdit, 1011, "", {12, 44, 213, 166}, remote_text::kLower},
    };
    Build(rows);
    send_ = Get<QPushButton>(1001);
    open_ = Get<QPushButton>(1005);
    standard_ = Get<QRadioButton>(1014);
    split_ = Get<QRadioButton>(1015);
    comment_ = Get<QPlainTextEdit>(1010);
    headline_ = Get<QLineEdit>(1009);
    lower_ = Get<QPlainTextEdit>(1011);
    GroupModes(standard_, split_);
    headline_->setFont(GothicFont(kHeadlinePoints));

    // The state, not the click: keys and assistive tools switch it too.
    connect(split_, &QRadioButton::toggled, this, &CPage_comment::ShowMode);
    connect(open_, &QPushButton::clicked, this, &CPage_comment::OpenClicked);
    connect(send_, &QPushButton::clicked, this, &CPage_comment::SendClicked);
    // Sending stays off until SetSendingEnabled or ClockSwitched allows it. ShowMode is called by
    // hand because toggled reports only later changes.
    send_->setEnabled(false);
    ShowMode();
}

bool CPage_comment::SplitMode() const { return split_->isChecked(); }

void CPage_comment::ShowMode() {
    const bool split = SplitMode();
    comment_->setVisible(!split);
    headline_->setVisible(split);
    lower_->setVisible(split);
}

void CPage_comment::SetSendingEnabled(bool on) { send_->setEnabled(on && !waiting_); }

// The argument has the opposite sense to SetSendingEnabled: a clock that is on turns sending off.
void CPage_comment::ClockSwitched(bool on) {
    // A reply still awaited keeps "送信" off whatever the clock does.
    send_->setEnabled(!on && !waiting_);
}

void CPage_comment::OpenClicked() {
    const QString path =
        Host().OpenFileName(this, Ui(remote_text::kTextFilter), QStringLiteral("txt"));
    if (path.isEmpty()) return;
    const QFileInfo info(path);
    // A missing file has size 0 here, so it passes this test and is reported by the failed open
    // below.
    if (info.size() > kMaxFileBytes) {
        Host().Message(this, Ui(remote_text::kOpen), Ui(remote_text::kFileTooLarge));
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Host().Message(this, Ui(remote_text::kErrorCaption),
                       info.fileName() +
                           Ui(info.exists() ? remote_text::kFileError : remote_text::kFileMissing));
        return;
    }
    // Read no more than the limit, even if the file grew since it was measured.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    // One byte more than the limit was asked for: 2001 bytes back mean the file is too large,
    // while exactly 2000 are accepted.
    if (bytes.size() > kMaxFileBytes) {
        Host().Message(this, Ui(remote_text::kOpen), Ui(remote_text::kFileTooLarge));
        return;
    }
    // UTF-8 or cp932, read as the signboard reads its files.
    const DecodedText decoded =
        DecodeTextFile(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!decoded.unmappable.empty())
        Host().Message(this, Ui(remote_text::kErrorCaption),
                       path + QString::fromStdString(UnmappableMessage(decoded)));
    // The text is loaded even after the message about unmappable characters. In split mode it
    // replaces the lower text and leaves the headline alone.
    const QString text = Cp932ToEditText(decoded.cp932);
    (SplitMode() ? lower_ : comment_)->setPlainText(text);
}

void CPage_comment::SendClicked() {
    // Refused whole rather than sent with "?" in place of what cp932 lacks.
    const QString unsendable = FirstUnsendable(
        SplitMode() ? headline_->text() + lower_->toPlainText() : comment_->toPlainText());
    if (!unsendable.isEmpty()) {
        Host().Message(this, Ui(remote_text::kSend), UnsendableMessage(unsendable));
        return;
    }
    OutgoingCommand command;
    if (SplitMode()) {
        const std::string headline = EditTextToCp932(headline_->text());
        command = SplitCommand(false, headline, EditTextToCp932(lower_->toPlainText()));
        // Show the headline as the command carries it, cut out from behind the tag. A refused
        // command is not read, and the input keeps what was typed.
        if (!command.Refused())
            headline_->setText(Cp932ToEditText(
                std::string_view(command.text).substr(kTagLength, kHeadlineLength)));
    } else {
        command = CommentCommand(EditTextToCp932(comment_->toPlainText()));
    }
    if (command.Refused()) {
        Host().Message(this, Ui(remote_text::kSend), Ui(TooLongMessage(command.maxText)));
        return;
    }
    Send(command.text);
    Wait().Begin();
    waiting_ = true;
    SetStatus(Ui(remote_text::kCommentSending));
    send_->setEnabled(false);
}

// The content of the reply does not matter; its arrival ends the wait. With the clock on, status
// and button are left alone, and since waiting_ is already false, ClockSwitched(false) can turn
// the button on later.
void CPage_comment::Received(const QByteArray&) {
    waiting_ = false;
    if (!ClockOn()) SetStatus(QString());
    Wait().End();
    if (!ClockOn()) send_->setEnabled(Connected());
}

void CPage_comment::ConnectionEnded() {
    // No reply can come any more, so the flag must not go on holding the send button off after a
    // reconnection.
    waiting_ = false;
    ClearStatus();
    RemotePage::ConnectionEnded();
}

}  // namespace glint
