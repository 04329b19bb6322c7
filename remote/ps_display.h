// SPDX-License-Identifier: MIT
// The remote's window: three pages on tabs (standard, direct, slide), no
// OK/Cancel/Apply/Help; Enter and Esc never close it, only the close box does.
#pragma once

#include <QDialog>

#include "remote_page.h"
#include "remote_settings.h"

class QTabWidget;

namespace glint {

class CPage_comment;
class CPage_direct;
class CPage_slide;

class CPS_display : public QDialog {
    Q_OBJECT

public:
    // store and host must outlive the sheet.
    CPS_display(ProfileStore& store, RemoteHost& host, QWidget* parent = nullptr);
    ~CPS_display() override;

    QTabWidget* Tabs() const { return tabs_; }
    CPage_comment* CommentPage() const { return comment_; }
    CPage_direct* DirectPage() const { return direct_; }
    CPage_slide* SlidePage() const { return slide_; }
    const SharedConnection& Shared() const { return shared_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PageChanged(int index);

    SharedConnection shared_;
    QTabWidget* tabs_;
    CPage_comment* comment_;
    CPage_direct* direct_;
    CPage_slide* slide_;
    RemotePage* active_ = nullptr;
    QPoint bannerAt_;
};

}  // namespace glint
