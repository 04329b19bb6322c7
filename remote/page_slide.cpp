// SPDX-License-Identifier: MIT
#include "page_slide.h"

#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "qt_text.h"
#include "remote_commands.h"
#include "remote_host.h"
#include "remote_texts.h"
#include "remote_ui.h"
#include "screen_bitmap.h"
#include "wait_state.h"

namespace glint {
namespace {

// Shows the slots as a grid of small pictures and turns mouse clicks into actions on them: left
// sends a slot's picture, right loads a file into it, and shift with right empties it. SlideGrid
// only paints and passes the mouse on; the page finds the cell and changes slots_, which holds
// both pictures and stored names. At construction the names are read first and the named files are
// then loaded. A sent picture starts a wait that ends with the reply.
constexpr int kPortId = 1015;
constexpr int kHeightUnits = 245;

std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

// The painted grid under the page's controls: it covers the whole page, so
// its pixels are the page's pixels.
class SlideGrid : public QWidget {
public:
    explicit SlideGrid(CPage_slide* page) : QWidget(page), page_(page) {
        // Without tracking, moves arrive only while a button is held and the hover colour would
        // not follow the mouse.
        setMouseTracking(true);
        setAccessibleName(Ui(remote_text::kSlideGrid));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const SlideSlots& allSlots = page_->Slots();
        // The -1 matches no slot, so nothing is coloured when the mouse is outside the pictures.
        const int hovered = page_->Hover().Hit() ? page_->Hover().Slot() : -1;
        // One image serves all slots in turn; every pixel is written for each slot, so it needs no
        // clearing.
        QImage picture(int(kScreenColumns), int(kScreenRows), QImage::Format_RGB32);
        for (int slot = 0; slot < kSlideSlots; ++slot) {
            const QRgb lit = slot == hovered ? qRgb(0, 0, 255) : qRgb(0, 0, 0);
            const ScreenWords& words = allSlots.Picture(slot);
            for (int y = 0; y < int(kScreenRows); ++y) {
                // A word holds one column with its top dot in bit 31: row 0 shifts by 31, row 31
                // by 0. The image is filled by rows, so the inner loop steps through the words.
                auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
                for (int x = 0; x < int(kScreenColumns); ++x)
                    line[x] = (words[size_t(x)] >> (31 - y)) & 1u ? lit : qRgb(255, 255, 255);
            }
            // Slot 7 is column 2, row 1, and is drawn at 43 + 70 * 2 = 183, 45 + 55 * 1 = 100.
            painter.drawImage(kSlideLeft + kSlidePitchX * (slot % kSlideGridSize),
                              kSlideTop + kSlidePitchY * (slot / kSlideGridSize), picture);
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        page_->MouseMovedTo(event->position().toPoint());
    }
    // A point at -1, -1 lies in no cell, so leaving the widget removes the hover colour.
    void leaveEvent(QEvent*) override { page_->MouseMovedTo(QPoint(-1, -1)); }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint pos = event->position().toPoint();
        if (event->button() == Qt::LeftButton)
            page_->LeftClicked(pos);
        else if (event->button() == Qt::RightButton)
            page_->RightClicked(pos, event->modifiers() & Qt::ShiftModifier);
    }

private:
    // Not owned: the page is this widget's parent and destroys it.
    CPage_slide* page_;
};

CPage_slide::CPage_slide(const RemoteContext& context, QWidget* parent)
    : RemotePage(context, kPortId, kHeightUnits, parent) {
    // Bottom to top: the frame, the grid, the controls.
    grid_ = new SlideGrid(this);
    grid_->setGeometry(rect());
    grid_->lower();
    // The frame lies over the grid, so it must let the mouse through or the pictures beneath would
    // get no moves or clicks.
    AddFrame(QString(), {12, 14, 213, 195})->setAttribute(Qt::WA_TransparentForMouseEvents);

    slots_.LoadNames(Store());
    for (int slot = 0; slot < kSlideSlots; ++slot)
        if (!slots_.Name(slot).empty()) LoadStoredSlot(slot);
}

void CPage_slide::LoadStoredSlot(int slot) {
    current_ = slot;
    const QString name = QStringFromCp932(slots_.Name(slot));
    const SlideFile file = ReadSlideFile(NativePath(name), DecodeScreenBitmap);
    const char* problem = nullptr;
    switch (file.status) {
        case SlideFile::Status::Ok:
            slots_.SetPicture(slot, file.screen);
            grid_->update();
            return;
        case SlideFile::Status::Missing:
            problem = remote_text::kFileMissing;
            break;
        // The text for a wrong size is put together differently, on a line of its own below the
        // name, so problem stays null to select it.
        case SlideFile::Status::WrongSize:
            break;
        case SlideFile::Status::Unreadable:
            problem = remote_text::kNotBitmap;
            break;
        case SlideFile::Status::Error:
            problem = remote_text::kFileError;
            break;
    }
    // At start several slots may fail at once: each message names its file.
    Host().Message(this, Ui(remote_text::kBmpCaption),
                   problem ? name + Ui(problem) : name + u'\n' + Ui(remote_text::kWrongSize));
    // A slot that failed forgets its name, so the next start does not report the same file again.
    // Its picture stays empty.
    slots_.StoreName(Store(), slot, std::string());
    ReportSettingsSave();
}

void CPage_slide::MouseMovedTo(QPoint pos) {
    hover_ = HitSlideCell(pos.x(), pos.y());
    grid_->update();
}

void CPage_slide::LeftClicked(QPoint pos) {
    const SlideCell cell = HitSlideCell(pos.x(), pos.y());
    if (!cell.Hit()) return;
    // The slot becomes the current one even if the click is then refused for lack of a connection
    // or because the clock is on.
    current_ = cell.Slot();
    if (!Connected()) {
        Host().Message(this, QString(), Ui(remote_text::kNotConnected));
        return;
    }
    if (ClockOn()) {
        Host().Message(this, QString(), Ui(remote_text::kClockOnNoSlide));
        return;
    }
    // An empty slot is sent as well, as a picture with no lit dots.
    Send(SlideCommand(slots_.Picture(current_)));
    Wait().Begin();
    SetStatus(Ui(remote_text::kSlideSending));
}

void CPage_slide::RightClicked(QPoint pos, bool shift) {
    const SlideCell cell = HitSlideCell(pos.x(), pos.y());
    if (!cell.Hit()) return;
    current_ = cell.Slot();
    if (shift)
        EmptySlot(current_);
    else
        RegisterSlot(current_);
}

void CPage_slide::RegisterSlot(int slot) {
    if (!Host().Ask(this, Ui(remote_text::kBmpCaption), Ui(remote_text::kRegisterQuestion))) return;
    const QString path =
        Host().OpenFileName(this, Ui(remote_text::kBmpFilter), QStringLiteral("bmp"));
    grid_->update();
    if (path.isEmpty()) return;
    // The file is read and decoded before the slot is touched, so a failure has nothing to undo.
    const SlideFile file = ReadSlideFile(NativePath(path), DecodeScreenBitmap);
    if (file.status != SlideFile::Status::Ok) {
        // The slot keeps its picture and the name it is remembered by.
        const char* problem =
            file.status == SlideFile::Status::WrongSize    ? nullptr
            : file.status == SlideFile::Status::Missing    ? remote_text::kFileMissing
            : file.status == SlideFile::Status::Unreadable ? remote_text::kNotBitmap
                                                           : remote_text::kFileError;
        Host().Message(this, Ui(remote_text::kBmpCaption),
                       problem ? path + Ui(problem) : Ui(remote_text::kWrongSize));
        return;
    }
    StoreName(slot, path);
    slots_.SetPicture(slot, file.screen);
    grid_->update();
}

void CPage_slide::StoreName(int slot, const QString& path) {
    // A path cp932 cannot spell is shown but not remembered.
    slots_.StoreName(Store(), slot, Cp932FromQString(path).value_or(std::string()));
    ReportSettingsSave();
}

void CPage_slide::EmptySlot(int slot) {
    if (!Host().Ask(this, Ui(remote_text::kBmpCaption), Ui(remote_text::kDeleteQuestion))) return;
    slots_.SetPicture(slot, ScreenWords{});
    // Clearing the picture alone would not last: a name left in the store would load the file
    // again at the next start.
    slots_.StoreName(Store(), slot, std::string());
    ReportSettingsSave();
    grid_->update();
}

void CPage_slide::Received(const QByteArray&) {
    // With the clock on, the status line is left as it is; the wait ends either way.
    if (!ClockOn()) SetStatus(QString());
    Wait().End();
}

void CPage_slide::ConnectionEnded() {
    // The status is cleared only if a sent picture was still awaiting its reply; other text stays.
    if (Wait().Active()) ClearStatus();
    RemotePage::ConnectionEnded();
}

}  // namespace glint
