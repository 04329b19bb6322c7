// SPDX-License-Identifier: MIT
#include "content_api.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cstring>
#include <span>

#include "api_json.h"
#include "board.h"
#include "command_catalogue.h"
#include "content_gif.h"
#include "content_store.h"
#include "log_categories.h"
#include "qsettings_profile_store.h"
#include "settings_api.h"

namespace glint {
namespace {

// Turns HTTP requests for the board's content, settings, schedule and API tokens into calls on the
// functions that check and store them, and their results into a status, a type and a body. RuleFor
// gives the body limit for a method and path before the body is read; Answer then checks the role
// and hands the request by path to Content, Settings, Schedule or Tokens. Each handler validates
// first, applies next and logs only a change that went through. The board and the credentials are
// held by reference and pointer, so both must outlive the object.
const QString kContentPath = QStringLiteral("/api/content");
const QString kSettingsPath = QStringLiteral("/api/settings");
const QString kSchedulePath = QStringLiteral("/api/schedule");
const QString kTokensPath = QStringLiteral("/api/tokens");
const QString kRevokePath = QStringLiteral("/api/tokens/revoke");

constexpr char kNotJson[] = "JSON ではありません。";
constexpr char kNoMethod[] = "このメソッドは使えません。";
constexpr char kNoPath[] = "ありません。";

ContentAnswer Json(int status, const QJsonObject& object) {
    return {status, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact)};
}
ContentAnswer Error(int status, const QString& text) { return Json(status, {{"error", text}}); }
ContentAnswer Error(int status, const std::string& text) {
    return Error(status, QString::fromStdString(text));
}
// Needed for literals such as kNotJson: both QString and std::string can be built from a const
// char*, so without this overload the call would be ambiguous. The texts are Japanese in UTF-8,
// hence fromUtf8.
ContentAnswer Error(int status, const char* text) { return Error(status, QString::fromUtf8(text)); }

// There is no default case, so a compiler can warn when a new ContentFault lacks a status. Failed,
// and a value outside the enum, end at the 500 below.
int StatusOf(ContentFault fault) {
    switch (fault) {
        case ContentFault::None:
            return 200;
        case ContentFault::Refused:
            return 422;
        case ContentFault::NotFound:
            return 404;
        case ContentFault::Failed:
            break;
    }
    return 500;
}

// "/api/content/KIND/N" or ".../animation/N.gif".
struct ItemPath {
    ContentKind kind = ContentKind::Comment;
    int number = 0;
    bool gif = false;
};
// Splits an item path into its parts: "/api/content/animation/3.gif" gives Animation, 3 and gif
// set, "/api/content/split/3" gives Split and 3 without it. Anything else is nullopt, which
// Content answers with 404.
std::optional<ItemPath> ParseItemPath(const QString& path) {
    // Static, so the pattern is compiled once and not for each request.
    static const QRegularExpression pattern(
        QStringLiteral("^/api/content/(comment|split|animation)/([0-9]{1,2})(\\.gif)?$"));
    const QRegularExpressionMatch m = pattern.match(path);
    if (!m.hasMatch()) return std::nullopt;
    ItemPath item;
    // Dereferenced without a check because the pattern lets through only these three words; a kind
    // added to the pattern must be known to ContentKindFromName too.
    item.kind = *ContentKindFromName(m.captured(1).toStdString());
    item.number = m.captured(2).toInt();
    item.gif = m.hasCaptured(3);
    // The pattern allows ".gif" after any kind, so "comment/3.gif" matches and is turned down
    // here.
    if (item.gif && item.kind != ContentKind::Animation) return std::nullopt;
    return item;
}

QJsonObject TextJson(const ContentText& text) {
    QJsonObject o{{"present", text.present}, {"text", QString::fromStdString(text.text)}};
    // The member is left out when there is no fault, so a client can test for its presence.
    if (!text.fault.empty()) o.insert("fault", QString::fromStdString(text.fault));
    return o;
}

// The members depend on the kind: a comment has one text directly in the object, a split has two
// nested text objects, and an animation has only figures about its data, whose bytes are fetched
// by the item's own path.
QJsonObject ItemJson(ContentKind kind, const ContentItem& item) {
    QJsonObject o{{"number", item.number}, {"present", item.Present()}};
    switch (kind) {
        case ContentKind::Comment:
            o.insert("text", QString::fromStdString(item.text.text));
            if (!item.text.fault.empty())
                o.insert("fault", QString::fromStdString(item.text.fault));
            break;
        case ContentKind::Split:
            o.insert("headline", TextJson(item.headline));
            o.insert("lower", TextJson(item.lower));
            break;
        case ContentKind::Animation:
            o.insert("screens", item.screens);
            // Sent as a double, which holds whole numbers exactly up to 2^53.
            o.insert("bytes", double(item.bytes));
            o.insert("modified", double(item.modified));
            if (!item.fault.empty()) o.insert("fault", QString::fromStdString(item.fault));
            break;
    }
    return o;
}

// Keeps the order of the slots and leaves none out; an empty one is told by its "present" member,
// so the array has kItemCount entries.
QJsonArray ItemsJson(ContentKind kind, const std::array<ContentItem, kItemCount>& items) {
    QJsonArray array;
    for (const ContentItem& item : items) array.append(ItemJson(kind, item));
    return array;
}

// A missing member reads as undefined, so it gives nullopt just as null or a number does. An empty
// string is a value and is returned, which lets callers tell "set to nothing" from "not sent".
std::optional<QString> StringMember(const QJsonObject& o, const char* name) {
    const QJsonValue v = o.value(QLatin1String(name));
    if (!v.isString()) return std::nullopt;
    return v.toString();
}

// Lists each refusal and repeats the first message as "error", the member the other error answers
// use. Needs at least one refusal, since front() of an empty list is undefined; the callers come
// here only when change.Ok() is false.
ContentAnswer Refused(const SettingsChange& change) {
    QJsonArray refused;
    for (const SettingsRefusal& r : change.refused) {
        QJsonObject o{{"key", QString::fromStdString(r.key)},
                      {"message", QString::fromStdString(r.message)}};
        // A row of 0 or less stands for no row and is not sent.
        if (r.row > 0) o.insert("row", r.row);
        refused.append(o);
    }
    return Json(422, {{"error", QString::fromStdString(change.refused.front().message)},
                      {"refused", refused}});
}

}  // namespace

ContentApi::ContentApi(Board& board, WebCredentials& credentials, Hooks hooks)
    : board_(board), credentials_(&credentials), hooks_(std::move(hooks)) {}

// Five fixed paths, then one per kind and slot, then one preview per animation slot: 5 + 4 *
// kItemCount in all. A path added to Answer must be added here as well, or Owns and RuleFor will
// not know it.
QStringList ContentApi::Paths() {
    QStringList paths{kContentPath, kSettingsPath, kSchedulePath, kTokensPath, kRevokePath};
    for (const char* kind : {"comment", "split", "animation"})
        for (int n = 1; n <= kItemCount; ++n)
            paths << kContentPath + QStringLiteral("/%1/%2").arg(QLatin1String(kind)).arg(n);
    for (int n = 1; n <= kItemCount; ++n)
        paths << kContentPath + QStringLiteral("/animation/%1.gif").arg(n);
    return paths;
}

// Compares whole paths, case included: "/api/content/" with a slash at the end is not one of them,
// nor is a slot number with a leading zero.
bool ContentApi::Owns(const QString& path) { return Paths().contains(path); }

std::optional<ContentApi::Rule> ContentApi::RuleFor(const QByteArray& method, const QString& path) {
    if (!Owns(path)) return std::nullopt;
    Rule rule;
    // Only an animation upload gets the larger limit; other methods and paths keep the defaults of
    // Rule, 16 KiB and the admin role. The prefix also covers the ".gif" paths, for which Content
    // answers a PUT with 405.
    if (method == "PUT" && path.startsWith(kContentPath + QStringLiteral("/animation/")))
        rule.bodyLimit = kMaxAnimationBody;
    return rule;
}

// Callers pass names of items, keys or tokens in what, never texts, setting values or the token
// itself, as the line goes to the log in the clear.
void ContentApi::Logged(const ContentRequest& request, const QString& what) const {
    qCInfo(lcWeb).noquote() << QString::fromStdString(request.who.Describe()) + " from " +
                                   request.peer + ": " + what;
}

ContentAnswer ContentApi::Answer(const ContentRequest& request) {
    // Checked before the path is looked at, so a caller without the admin role gets 403 for an
    // unknown path too and learns nothing about which ones exist.
    if (!RoleAllows(request.who.role, WebRole::Admin))
        return Error(403, QStringLiteral("この操作は管理者 (admin) だけができます。"));
    const QString& path = request.path;
    // The slash is part of the prefix, so a path such as "/api/contents" does not land in Content.
    if (path == kContentPath || path.startsWith(kContentPath + u'/')) return Content(request);
    if (path == kSettingsPath) return Settings(request);
    if (path == kSchedulePath) return Schedule(request);
    if (path == kTokensPath || path == kRevokePath) return Tokens(request);
    return Error(404, kNoPath);
}

// Serves the whole listing at kContentPath and single items below it. PUT and DELETE fill one
// ContentChange and share the error handling and the answer at the end; reads return earlier.
ContentAnswer ContentApi::Content(const ContentRequest& request) {
    const bool get = request.method == "GET" || request.method == "HEAD";
    if (request.path == kContentPath) {
        if (!get) return Error(405, kNoMethod);
        const ContentListing list = ListContent(board_);
        return Json(200, {{"comments", ItemsJson(ContentKind::Comment, list.comments)},
                          {"splits", ItemsJson(ContentKind::Split, list.splits)},
                          {"animations", ItemsJson(ContentKind::Animation, list.animations)}});
    }
    const std::optional<ItemPath> item = ParseItemPath(request.path);
    if (!item) return Error(404, kNoPath);
    const QString name =
        QString::fromLatin1(ContentKindName(item->kind)) + u' ' + QString::number(item->number);

    if (get) {
        if (item->kind != ContentKind::Animation) {
            const ContentItem listed = ListItem(board_, item->kind, item->number);
            if (item->number < 1 || item->number > kItemCount) return Error(404, kNoPath);
            return Json(200, ItemJson(item->kind, listed));
        }
        // Serves only to bring back the fault and the reason when the read fails; nothing is
        // changed here.
        ContentChange why;
        const auto bytes = ReadAnimation(board_, item->number, why);
        if (!bytes) return Error(StatusOf(why.fault), why.reason);
        // Without ".gif" the stored bytes go out as they are. QByteArray copies them, so the
        // answer does not depend on the vector, which ends with this call.
        if (!item->gif)
            return {
                200, "application/octet-stream",
                QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()))};
        const std::vector<uint8_t> gif = AnimationPreviewGif(*bytes, board_.settings);
        // The preview is empty when the stored data is not a whole number of screens, so the file
        // exists but cannot be shown: 422 and not 404.
        if (gif.empty()) return Error(422, AnimationRefusal(item->number, bytes->size()));
        return {200, "image/gif",
                QByteArray(reinterpret_cast<const char*>(gif.data()), qsizetype(gif.size()))};
    }
    // The ".gif" path is a view made from the animation and can only be read; writing and deleting
    // go to the path without the suffix.
    if (item->gif) return Error(405, kNoMethod);

    ContentChange change;
    if (request.method == "DELETE") {
        change = DeleteItem(board_, item->kind, item->number);
        if (change.Ok()) Logged(request, name + QStringLiteral(" deleted"));
    } else if (request.method == "PUT") {
        if (item->kind == ContentKind::Animation) {
            const auto* data = reinterpret_cast<const uint8_t*>(request.body.constData());
            // The span points into request.body without a copy, so it is good only while the
            // request lives. Bytes that are not a GIF come back without a refusal, which leaves
            // their check to WriteAnimation.
            const AnimationUpload upload =
                AnimationFromUpload(std::span(data, size_t(request.body.size())), board_.settings);
            if (!upload.refusal.empty()) return Error(422, upload.refusal);
            change = WriteAnimation(board_, item->number, upload.ani);
            if (change.Ok())
                Logged(request, name + (upload.fromGif ? QStringLiteral(" written from a GIF")
                                                       : QStringLiteral(" written")));
        } else {
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
            // An array is valid JSON but has no members to read, so it gets the same 400 as text
            // that does not parse.
            if (error.error != QJsonParseError::NoError || !doc.isObject())
                return Error(400, kNotJson);
            const QJsonObject o = doc.object();
            if (item->kind == ContentKind::Comment) {
                const auto text = StringMember(o, "text");
                if (!text) return Error(400, command_text::MissingField("text", "string"));
                change = WriteComment(board_, item->number, text->toStdString());
            } else {
                const auto headline = StringMember(o, "headline");
                const auto lower = StringMember(o, "lower");
                // One half is enough. With {"lower": "x"} the headline is passed on as nullopt,
                // while {"headline": ""} passes an empty text; only when both are absent is the
                // request refused.
                if (!headline && !lower)
                    return Error(400, command_text::MissingField("headline", "string"));
                // These strings own the text that the views handed to WriteSplit point to, so they
                // must be named locals that last through the call; a view of a temporary would
                // dangle.
                const std::string h = headline.value_or(QString()).toStdString();
                const std::string l = lower.value_or(QString()).toStdString();
                change = WriteSplit(board_, item->number,
                                    headline ? std::optional<std::string_view>(h) : std::nullopt,
                                    lower ? std::optional<std::string_view>(l) : std::nullopt);
            }
            if (change.Ok()) Logged(request, name + QStringLiteral(" written"));
        }
    } else {
        return Error(405, kNoMethod);
    }
    // Common end for PUT and DELETE. Only Failed is written to the log, with the system's text for
    // the error number; the other faults are told to the client alone.
    if (!change.Ok()) {
        if (change.fault == ContentFault::Failed)
            qCWarning(lcWeb).noquote()
                << name + ": " + QString::fromStdString(change.reason) + " (" +
                       QString::fromLocal8Bit(std::strerror(change.error)) + ")";
        return Error(StatusOf(change.fault), change.reason);
    }
    // The item is read again after the change, so the answer shows what the board now has; after a
    // DELETE too, with 200 and not an empty 204.
    return Json(200, ItemJson(item->kind, ListItem(board_, item->kind, item->number)));
}

ContentAnswer ContentApi::Settings(const ContentRequest& request) {
    if (request.method == "GET" || request.method == "HEAD")
        return {200, "application/json", ApiBody(SettingsValues(board_))};
    if (request.method != "PUT") return Error(405, kNoMethod);
    const std::optional<ApiValue> body = ParseApiBody(request.body);
    if (!body) return Error(400, kNotJson);
    // Reading the change and applying it are separate steps: a body with even one refused entry
    // returns before ApplySettingsChange, so no part of it is applied.
    const SettingsChange change = ReadSettingsChange(board_, *body);
    if (!change.Ok()) return Refused(change);
    ApplySettingsChange(board_, change, hooks_.replaceListener);
    QStringList keys;
    for (const std::string& key : change.keys) keys << QString::fromStdString(key);
    // Names the changed keys but not their values. It comes before the check of the save because
    // the change has been applied by then, whether or not it could be written.
    Logged(request, QStringLiteral("settings changed (%1)").arg(keys.join(u',')));
    // The store is asked after the change was applied. A 500 here therefore reports a failed save
    // and does not undo the change.
    if (const auto failed = board_.store.LastWriteError())
        return Error(500, SettingsSaveFailedText(*failed));
    return {200, "application/json", ApiBody(SettingsValues(board_))};
}

ContentAnswer ContentApi::Schedule(const ContentRequest& request) {
    if (request.method == "GET" || request.method == "HEAD")
        return {200, "application/json", ApiBody(ScheduleValues(board_))};
    if (request.method != "PUT") return Error(405, kNoMethod);
    const std::optional<ApiValue> body = ParseApiBody(request.body);
    if (!body) return Error(400, kNotJson);
    // Same steps as Settings, with the schedule's own reader and answer; the change has the same
    // type, so Refused and ApplySettingsChange serve both.
    const SettingsChange change = ReadScheduleChange(board_, *body);
    if (!change.Ok()) return Refused(change);
    ApplySettingsChange(board_, change, hooks_.replaceListener);
    Logged(request, QStringLiteral("schedule changed"));
    if (const auto failed = board_.store.LastWriteError())
        return Error(500, SettingsSaveFailedText(*failed));
    return {200, "application/json", ApiBody(ScheduleValues(board_))};
}

ContentAnswer ContentApi::Tokens(const ContentRequest& request) {
    // Gives names and roles only. Used for the plain GET and again after a revocation, when it
    // reads the tokens anew.
    const auto list = [&] {
        QJsonArray tokens;
        for (const ApiToken& t : credentials_->Tokens())
            tokens.append(QJsonObject{{"name", QString::fromStdString(t.name)},
                                      {"role", QString::fromLatin1(WebRoleName(t.role))}});
        return Json(200, {{"tokens", tokens}});
    };
    if (request.path == kTokensPath) {
        if (request.method == "GET" || request.method == "HEAD") return list();
        if (request.method != "POST") return Error(405, kNoMethod);
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject()) return Error(400, kNotJson);
        // A member that is missing or not a string becomes an empty name here, and a role that is
        // not known becomes WebRole::None below. Both go to MakeToken, whose reason is the text of
        // the 422.
        const QString name = doc.object().value("name").toString();
        const auto role = WebRoleFromName(doc.object().value("role").toString().toStdString());
        std::string reason;
        // Called on both sides of the write: before it, so that the hash does not go into a file
        // others may read, and after it, because saving can create or replace the file.
        KeepSettingsFileToOwner(hooks_.settingsFile);
        const auto token = credentials_->MakeToken(board_.store, name.toStdString(),
                                                   role.value_or(WebRole::None), reason);
        KeepSettingsFileToOwner(hooks_.settingsFile);
        if (!token) return Error(422, reason);
        // Both arguments go into one arg call, which fills them in a single pass; with chained
        // calls a name containing "%2" would be taken for a place to fill.
        Logged(request, QStringLiteral("token %1 (%2) made").arg(name, WebRoleName(*role)));
        // Shown this once; the board keeps only its hash.
        return Json(201, {{"name", name},
                          {"role", QString::fromLatin1(WebRoleName(*role))},
                          {"token", QString::fromStdString(*token)}});
    }
    // Answer sends only two paths here, so what is left is the revoke path, and it takes nothing
    // but POST.
    if (request.method != "POST") return Error(405, kNoMethod);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return Error(400, kNotJson);
    const QString name = doc.object().value("name").toString();
    if (!credentials_->RevokeToken(board_.store, name.toStdString()))
        return Error(404, QStringLiteral("この名前のトークンはありません。"));
    Logged(request, QStringLiteral("token %1 revoked").arg(name));
    // Answers with the tokens that remain, so a client need not ask again.
    return list();
}

}  // namespace glint
