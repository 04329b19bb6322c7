// SPDX-License-Identifier: MIT
#include "status_json.h"

#include <QJsonArray>

namespace glint {
namespace {

QString ColourText(Rgb rgb) {
    return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

}  // namespace

QJsonObject StatusJson(const BoardStatus& status) {
    return {
        {QStringLiteral("mode"), QLatin1String(status.mode)},
        {QStringLiteral("showing"), QLatin1String(ShowingName(status.showing))},
        {QStringLiteral("headline"), QString::fromStdString(status.headline)},
        {QStringLiteral("text"), QString::fromStdString(status.text)},
        {QStringLiteral("running"), status.running},
        {QStringLiteral("queue"), qint64(status.waiting)},
        {QStringLiteral("clock"), status.clockOn},
    };
}

namespace {

QJsonObject ShownJson(const ShownItem& shown) {
    return {
        {QStringLiteral("showing"), QString::fromStdString(shown.showing)},
        {QStringLiteral("item"), shown.item},
        {QStringLiteral("headline"), QString::fromStdString(shown.headline)},
        {QStringLiteral("text"), QString::fromStdString(shown.text)},
    };
}

}  // namespace

QJsonObject StateJson(const ProgrammeState& state, const BoardStatus& server) {
    QJsonObject json = ShownJson(state.shown);
    json.insert(QStringLiteral("mode"), QString::fromStdString(state.mode));
    json.insert(QStringLiteral("row"), state.row);
    json.insert(QStringLiteral("paused"), state.paused);
    json.insert(QStringLiteral("notification"), QString::fromStdString(state.notification));
    json.insert(QStringLiteral("interrupted"),
                state.interrupted ? QJsonValue(ShownJson(*state.interrupted)) : QJsonValue());
    json.insert(QStringLiteral("brightness"), state.brightness);
    json.insert(QStringLiteral("running"), server.running);
    json.insert(QStringLiteral("queue"), qint64(server.waiting));
    json.insert(QStringLiteral("clock"), server.clockOn);
    return json;
}

QJsonObject AnswerJson(const BoardAnswer& answer) {
    if (!answer.Ok()) return {{QStringLiteral("error"), QString::fromStdString(answer.error)}};
    QJsonObject json;
    for (const auto& [name, value] : answer.fields) {
        const QString key = QString::fromStdString(name);
        if (const auto* text = std::get_if<std::string>(&value))
            json.insert(key, QString::fromStdString(*text));
        else if (const auto* number = std::get_if<int64_t>(&value))
            json.insert(key, qint64(*number));
        else
            json.insert(key, std::get<bool>(value));
    }
    return json;
}

QJsonObject PanelJson(const PanelSnapshot& panel) {
    QJsonArray columns;
    for (const uint32_t word : panel.columns)
        columns.append(QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0')));
    return {
        {QStringLiteral("columns"), columns},
        {QStringLiteral("lit"), ColourText(panel.litUpper)},
        {QStringLiteral("litLower"), ColourText(panel.litLower)},
        {QStringLiteral("unlit"), ColourText(panel.unlit)},
        {QStringLiteral("background"), ColourText(panel.background)},
    };
}

QImage PanelImage(const PanelSnapshot& panel) {
    QImage image(int(kScreenColumns), int(kScreenRows), QImage::Format_RGB32);
    for (int row = 0; row < int(kScreenRows); ++row) {
        const Rgb lit = row < int(kScreenRows) / 2 ? panel.litUpper : panel.litLower;
        for (int column = 0; column < int(kScreenColumns); ++column) {
            const bool on = (panel.columns[size_t(column)] >> (kScreenRows - 1 - size_t(row))) & 1;
            image.setPixel(column, row, 0xFF000000u | (on ? lit : panel.unlit));
        }
    }
    return image;
}

}  // namespace glint
