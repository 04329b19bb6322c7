// SPDX-License-Identifier: MIT
// The texts the remote shows, character for character, as UTF-8; the front
// end turns them into QStrings, the wire and the files never see them.
#pragma once

namespace glint::remote_text {

inline constexpr char kSheetCaption[] = "GLINT_REMOTE";
inline constexpr char kSheetBanner[] = "電光掲示板ソフト";
inline constexpr char kTabComment[] = " 標準";
inline constexpr char kTabDirect[] = "ダイレクト";
inline constexpr char kTabSlide[] = "スライド";

inline constexpr char kConnect[] = "接続";
inline constexpr char kConnected[] = "接続中";
inline constexpr char kDisconnect[] = "切断";
inline constexpr char kAddress[] = "アドレス";
inline constexpr char kPort[] = "ポート番号";
inline constexpr char kClock[] = "時計表示";
inline constexpr char kStatus[] = "状態";
inline constexpr char kConnectFailed[] = "接続に失敗しました。";
inline constexpr char kClockShowing[] = "時計表示中です。";
// The board closed the connection as soon as it was made: all its places are
// taken, or (less often) its allow-list leaves this computer out.
inline constexpr char kBoardBusy[] =
    "電光掲示板が接続を受け付けませんでした。同時に接続できるのは 8 つまでです。"
    "ほかの接続が終わってから、もう一度接続してください。"
    "（電光掲示板の設定で、このコンピューターからの接続が許されていないこともあります。）";

inline constexpr char kStandard[] = "標準";
inline constexpr char kSplit[] = "スプリット";
inline constexpr char kSend[] = "送信";
inline constexpr char kOpen[] = "開く";
inline constexpr char kComment[] = "コメント";
inline constexpr char kHeadline[] = "見出し";
inline constexpr char kLower[] = "下段";
inline constexpr char kFileTooLarge[] = "ファイルが大きすぎます。";
inline constexpr char kTextFilter[] = "ﾃｷｽﾄ ﾌｧｲﾙ (*.txt)";
inline constexpr char kCommentSending[] = "送信データ表示中です。他のページへ移らないで下さい。";
// A text too long for one frame and a character cp932 lacks are refused in
// the command catalogue's words (command_catalogue.h).

inline constexpr char kFixedDisplay[] = "固定表示";
inline constexpr char kSave[] = "セーブ";
inline constexpr char kClear[] = "クリア";
inline constexpr char kStandardInput[] = "標準入力";
inline constexpr char kSplitInput[] = "スプリット入力";
inline constexpr char kStandardList[] = "標準リスト";
inline constexpr char kSplitList[] = "スプリットリスト";
inline constexpr char kDirectSending[] =
    "ダイレクトデータ表示中です。他のページへ移らないで下さい。";
inline constexpr char kClearQuestion[] = "クリアしますか？";
inline constexpr char kConfirm[] = "確認";
inline constexpr char kSaveFailed[] = "のファイルに書き込めませんでした。";

inline constexpr char kSlideGrid[] = "スライド";
inline constexpr char kBmpCaption[] = "ＢＭＰ";
inline constexpr char kBmpFilter[] = "ﾋﾞｯﾄﾏｯﾌﾟ ﾌｧｲﾙ (*.bmp)";
inline constexpr char kWrongSize[] = "サイズが合いません。";
// After the path of a file that holds no bitmap at all.
inline constexpr char kNotBitmap[] = " はビットマップ ファイルではありません。";
inline constexpr char kRegisterQuestion[] = "登録しますか？";
inline constexpr char kDeleteQuestion[] = "削除しますか？";
inline constexpr char kNotConnected[] = "　未接続　　　　　　　";
inline constexpr char kClockOnNoSlide[] = "時計表示中　　　　　　";
inline constexpr char kSlideSending[] = "ＢＭＰデータ表示中です。他のページへ移らないで下さい。";

// File errors: the file name followed by one of these.
inline constexpr char kFileMissing[] = "がありません。";
inline constexpr char kFileError[] = "のファイルが大きすぎます。";
inline constexpr char kErrorCaption[] = "エラー発生！";

}  // namespace glint::remote_text
