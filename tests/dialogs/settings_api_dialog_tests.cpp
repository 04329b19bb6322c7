// SPDX-License-Identifier: MIT
// The settings dialog's OK and the web API's PUT of the same choices leave
// the same settings file, byte for byte: each on a real file of its own, the
// dialog driven by its controls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "board_fixture.h"
#include "colour_picker_dialog.h"
#include "content_api.h"
#include "modal_answer.h"
#include "open_settings.h"
#include "qsettings_profile_store.h"
#include "scratch_dir.h"
#include "settings_dialog.h"

namespace glint {
namespace {

using testing::Is;
using testing::ModalAnswer;

template <typename T>
T* Control(QWidget& dialog, int id) {
    T* control = dialog.findChild<T*>(QString::number(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
}

// A board on a settings file of its own that already holds a few values.
struct FileBoard {
    explicit FileBoard(const std::string& folder)
        : file(QString::fromStdString(folder + "/Glint_board.conf")) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Data]\nPortNumber=5800\ncommentcolor_b=0\nCommentSelect=1111111111\n");
        f.close();
        store = std::make_unique<QSettingsProfileStore>(SettingsFilePath{file});
        board = std::make_unique<Board>(host, clock, *store);
    }
    QByteArray Bytes() const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString file;
    testing::RecordingHost host;
    SettableClock clock;
    std::unique_ptr<QSettingsProfileStore> store;
    std::unique_ptr<Board> board;
};

TEST(SettingsThroughTheApi, LeaveTheFileTheDialogsOkLeaves) {
    testing::ScratchDir dialogFolder, apiFolder;
    FileBoard dialog(dialogFolder.Path()), api(apiFolder.Path());

    {
        ModalAnswer running(Is<SettingsDialog>, [](QWidget* w) {
            auto& d = *static_cast<SettingsDialog*>(w);
            ModalAnswer picker(Is<ColourPickerDialog>, [](QWidget* p) {
                Control<QRadioButton>(*p, kColourRadioFirstId + 6)->click();
                Control<QPushButton>(*p, 1)->click();
            });
            Control<QPushButton>(d, 1052)->click();       // 標準 点灯色: 黄色
            Control<QLineEdit>(d, 1008)->setText("120");  // 標準 ｽﾋﾟｰﾄﾞ
            Control<QCheckBox>(d, 1001)->click();         // 時計 on
            Control<QCheckBox>(d, 1003)->click();         // スプリット 表示 off
            Control<QPushButton>(d, 1)->click();
        });
        OpenSettingsDialog(nullptr, *dialog.board, {});
        ASSERT_TRUE(running.Seen());
    }

    WebCredentials credentials;
    ContentApi content(*api.board, credentials);
    const ContentAnswer put =
        content.Answer({"PUT",
                        "/api/settings",
                        R"({"commentcolor_e": 6, "commentspeed": 120, "Clock": true, "Split": 0})",
                        "127.0.0.1",
                        {WebRole::Admin, {}}});
    ASSERT_EQ(put.status, 200) << put.body.toStdString();

    EXPECT_EQ(api.Bytes(), dialog.Bytes());
    EXPECT_TRUE(api.Bytes().contains("commentspeed=120")) << api.Bytes().toStdString();
    EXPECT_TRUE(api.Bytes().contains("Split=0"));
}

}  // namespace
}  // namespace glint
