// SPDX-License-Identifier: MIT
// "ｺｰﾄﾞ保存" through the ﾂｰﾙ menu: the file dialog answered by typing, the
// JSON read back by Qt's own JSON reader, the filter choosing the header kind.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenuBar>

#include "command_ids.h"
#include "editor_fixture.h"
#include "random_screens.h"
#include "type_file_name.h"

namespace glint {
namespace {

// Saves the open animation as code through the menu command and inspects the files it leaves
// behind. Save queues the typed name and filter before triggering the command, then confirms that
// the dialog was really answered. One test parses the JSON and compares it word by word with the
// random screens it opened; the other saves under two filters and looks for the text that sets the
// headers apart.
class CodeSaveTest : public EditorFixture {
protected:
    void Save(const QString& path, int filter = -1) {
        ModalAnswer answer({TypeFileName(path, filter)});
        frame_->Action(EditorCommand::ExportCode)->trigger();
        EXPECT_TRUE(answer.Seen());
    }
};

TEST_F(CodeSaveTest, JsonOfTheActiveBufferReadsBackEqual) {
    const std::vector<AniScreen> screens = RandomScreens(13, 47);
    Open(WriteFile(QStringLiteral("anim.ani"), AniBytes(screens)));
    // The command sits in the ﾂｰﾙ menu under its own text.
    bool inMenu = false;
    // Scans the popups for the one holding the action; if none has it, the flag stays false.
    for (QAction* popup : frame_->menuBar()->actions())
        if (popup->menu() &&
            popup->menu()->actions().contains(frame_->Action(EditorCommand::ExportCode)))
            inMenu = popup->text() == QString::fromUtf8("ﾂｰﾙ(&T)");
    EXPECT_TRUE(inMenu);
    EXPECT_EQ(frame_->Action(EditorCommand::ExportCode)->text(), QString::fromUtf8("ｺｰﾄﾞ保存"));

    const QString path = Path(QStringLiteral("anim.json"));
    // Filter index 4 is the JSON choice, matching the extension typed here.
    Save(path, 4);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QJsonParseError error{};
    const QJsonObject doc = QJsonDocument::fromJson(f.readAll(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(doc.value(QStringLiteral("screen_count")).toInt(), 13);
    EXPECT_EQ(doc.value(QStringLiteral("frame_ms")).toInt(), 50);
    const QJsonArray read = doc.value(QStringLiteral("screens")).toArray();
    // The sizes are asserted before indexing, since reading past the end of a QJsonArray is not
    // allowed.
    ASSERT_EQ(read.size(), 13);
    for (int s = 0; s < 13; ++s) {
        const QJsonArray words = read[s].toArray();
        ASSERT_EQ(words.size(), kAniColumns);
        // Words are read as doubles because values such as 0x80000000 (2147483648) do not fit a
        // signed int, while a double holds every 32-bit value exactly.
        for (int c = 0; c < kAniColumns; ++c)
            ASSERT_EQ(uint32_t(words[c].toDouble()), screens[size_t(s)][size_t(c)])
                << s << "," << c;
    }
    // Exporting is not saving or editing, so the document's modified state must stay clear.
    EXPECT_FALSE(frame_->Doc().IsModified());
}

TEST_F(CodeSaveTest, TheFilterChoosesThePlainOrTheArduinoHeader) {
    Open(WriteFile(QStringLiteral("anim.ani"), AniBytes(RandomScreens(2, 3))));
    // Filter 0 must turn "plain" into plain.h without PROGMEM, and filter 1 must turn "board" into
    // board.h with it. The base name also has to become the array's prefix, as in plain_screens[.
    const struct {
        int filter;
        const char* name;
        bool progmem;
    } cases[] = {{0, "plain", false}, {1, "board", true}};
    for (const auto& c : cases) {
        // The name is typed without an extension: the filter gives it.
        Save(Path(QString::fromLatin1(c.name)), c.filter);
        const QByteArray text = ReadFile(Path(QString::fromLatin1(c.name) + QStringLiteral(".h")));
        ASSERT_FALSE(text.isEmpty()) << c.name;
        EXPECT_EQ(text.contains("PROGMEM"), c.progmem) << c.name;
        EXPECT_TRUE(text.contains(QByteArray(c.name) + "_screens[")) << c.name;
    }
}

}  // namespace
}  // namespace glint
