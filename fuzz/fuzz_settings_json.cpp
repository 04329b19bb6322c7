// SPDX-License-Identifier: MIT
// The JSON bodies of the settings and schedule API and the texts of the
// content API on arbitrary bytes. Checks: a change taken holds only values
// the settings dialog would let through, and what the board answers after
// applying it is taken back unchanged; a change refused says why for each
// value; a text taken fits its file and reads back as sent.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "api_json.h"
#include "content_store.h"
#include "cp932.h"
#include "fuzz_board.h"
#include "settings_api.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

bool Within(int value, glint::IntRange range) { return value >= range.lo && value <= range.hi; }

void CheckTaken(const glint::SettingsForm& f) {
    for (int speed : {f.commentspeed, f.splitspeed, f.animatespeed})
        Check(Within(speed, glint::kSpeedRange));
    Check(Within(f.PortNumber, glint::kPortRange));
    for (int colour : f.colours) Check(colour >= 0 && colour <= 7);
    Check(f.Comment || f.Split || f.Animate);
    for (const std::string* s : {&f.CommentSelect, &f.SplitSelect, &f.AnimateSelect})
        Check(s->size() == 10 && s->find('1') != std::string::npos);
    for (int i = 1; i <= glint::kScheduleRows; ++i) {
        Check(Within(f.schedule[i].hour, glint::kHourRange));
        Check(Within(f.schedule[i].minute, glint::kMinuteRange));
    }
    Check(!f.font16.lfFaceName.empty() &&
          f.font16.lfFaceName.size() <= glint::LogFont::kMaxFaceNameBytes);
    Check(!f.font32.lfFaceName.empty() &&
          f.font32.lfFaceName.size() <= glint::LogFont::kMaxFaceNameBytes);
}

void Settle(glint::fuzz::FuzzBoard& f, const glint::SettingsChange& change, bool schedule) {
    if (!change.Ok()) {
        for (const glint::SettingsRefusal& r : change.refused) Check(!r.message.empty());
        return;
    }
    CheckTaken(change.form);
    glint::ApplySettingsChange(f.board, change, nullptr);
    const glint::ApiValue now =
        schedule ? glint::ScheduleValues(f.board) : glint::SettingsValues(f.board);
    const glint::SettingsChange again = schedule ? glint::ReadScheduleChange(f.board, now)
                                                 : glint::ReadSettingsChange(f.board, now);
    Check(again.Ok());
    const glint::SettingsForm before = glint::MakeSettingsForm(f.board.settings, f.board.flags);
    Check(again.form.colours == before.colours &&
          again.form.CommentSelect == before.CommentSelect &&
          again.form.commentspeed == before.commentspeed && again.form.font32 == before.font32);
    for (int i = 1; i <= glint::kScheduleRows; ++i)
        Check(again.form.schedule[i].comments == before.schedule[i].comments &&
              again.form.schedule[i].hour == before.schedule[i].hour);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto value = glint::ParseApiBody(body)) {
        glint::fuzz::FuzzBoard settings;
        Settle(settings, glint::ReadSettingsChange(settings.board, *value), false);
        glint::fuzz::FuzzBoard schedule;
        Settle(schedule, glint::ReadScheduleChange(schedule.board, *value), true);
    }
    std::string reason;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto bytes = glint::ContentTextBytes(text, reason)) {
        Check(bytes->size() <= glint::MaxContentTextBytes() &&
              bytes->find('\0') == std::string::npos);
        Check(glint::cp932::FromUtf8(glint::cp932::ToUtf8(*bytes)) == bytes);
    } else {
        Check(!reason.empty());
    }
    return 0;
}
