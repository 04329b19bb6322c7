// SPDX-License-Identifier: MIT
#include "stored_credentials.h"

#include <termios.h>
#include <unistd.h>

#include <string>

#include "log_categories.h"
#include "qsettings_profile_store.h"

namespace glint {
namespace {

// A line from in, with the terminal's echo off while it is typed.
std::string ReadSecretLine(std::FILE* in, std::FILE* err) {
    const int fd = ::fileno(in);
    termios saved{};
    // Both tests must pass before the prompt is shown or echo is touched. With a pipe or a file as
    // input, or when the settings cannot be read, the line is read as it comes and there is
    // nothing to restore.
    const bool terminal = ::isatty(fd) && ::tcgetattr(fd, &saved) == 0;
    if (terminal) {
        std::fputs("Password: ", err);
        std::fflush(err);
        // The change is made on a copy, because saved has to go back unaltered once the line is
        // read. TCSAFLUSH also discards input typed but not yet read, so keys pressed while echo
        // was still on do not become part of the password.
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    std::string line;
    for (int c; (c = std::fgetc(in)) != EOF && c != '\n';) {
        line += char(c);
        // The test follows the append, so reading stops with 4097 characters held and the rest of
        // the line stays unread in the stream.
        if (line.size() > 4096) break;  // no password is that long
    }
    // Input with CRLF line ends leaves a '\r' before the '\n'; one is dropped, so that
    // "secret\r\n" gives "secret".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (terminal) {
        ::tcsetattr(fd, TCSAFLUSH, &saved);
        // The Enter key was not echoed either, so the line is ended here for whatever is printed
        // next.
        std::fputs("\n", err);
    }
    return line;
}

}  // namespace

WebAccessStart StartWebAccess(WebCredentials& credentials, ProfileStore& store,
                              const QString& settingsFile, bool stderrIsTerminal) {
    // Starts as serve false with no password, which is what the return without a terminal hands
    // back unchanged.
    WebAccessStart start;
    // A hash is no password, but it is still only the owner's to read.
    KeepSettingsFileToOwner(settingsFile);
    // The names returned are the entries that were in the clear and are now hashed. Loading can
    // therefore change the stored settings, which is why the file is restricted once before and
    // again after.
    const std::vector<std::string> hashed = credentials.Load(store);
    KeepSettingsFileToOwner(settingsFile);
    for (const std::string& name : credentials.TooShort())
        qCWarning(lcWeb).noquote()
            << QStringLiteral(
                   "Web/%1 in %2 was shorter than %3 characters and is not used; it is removed")
                   .arg(QString::fromStdString(name), settingsFile)
                   .arg(kMinRolePasswordLength);
    for (const std::string& name : credentials.Dropped())
        qCWarning(lcWeb).noquote()
            << QStringLiteral(
                   "Web/%1 in %2 was in the clear beside Web/AdminPassword; it is removed unused")
                   .arg(QString::fromStdString(name), settingsFile);
    for (const std::string& name : hashed)
        qCInfo(lcWeb).noquote() << QStringLiteral(
                                       "Web/%1 in %2 was in the clear; it is now kept as a hash")
                                       .arg(QString::fromStdString(name), settingsFile);
    if (credentials.HasSecret()) {
        start.serve = true;
        return start;
    }
    if (!stderrIsTerminal) {
        qCWarning(lcWeb).noquote()
            << "web remote off: no password is set; set one with "
               "`Glint_board --web-password admin` (it reads the password from standard input)";
        return start;
    }
    // Reached only with no secret stored and a terminal on standard error, where the caller can
    // show the password.
    const std::string made = MakeSecret(kMadePasswordLength);
    KeepSettingsFileToOwner(settingsFile);
    const std::string refused = credentials.SetPassword(store, WebRole::Admin, made);
    KeepSettingsFileToOwner(settingsFile);
    // A failed save does not stop the start: the password is still handed back and the remote
    // served, unlike in MakeAdminPassword, which returns an empty string.
    if (!refused.empty())
        qCWarning(lcWeb).noquote()
            << "the new web password could not be saved; it works for this run only";
    start.serve = true;
    start.madePassword = QString::fromStdString(made);
    return start;
}

QString MakeAdminPassword(WebCredentials& credentials, ProfileStore& store,
                          const QString& settingsFile) {
    const std::string made = MakeSecret(kMadePasswordLength);
    // Restricted before the write, so the hash does not land in a file others can read, and again
    // after it, in case saving changed the file's mode.
    KeepSettingsFileToOwner(settingsFile);
    const std::string refused = credentials.SetPassword(store, WebRole::Admin, made);
    KeepSettingsFileToOwner(settingsFile);
    if (!refused.empty()) {
        qCWarning(lcWeb).noquote() << "a new admin password for the web remote could not be saved";
        return {};
    }
    qCInfo(lcWeb).noquote()
        << "a new admin password for the web remote was made in the settings dialog";
    return QString::fromStdString(made);
}

int StoreWebPasswordFromInput(ProfileStore& store, const QString& settingsFile, WebRole role,
                              std::FILE* in, std::FILE* err) {
    // The line is read before the settings are touched, so waiting at the prompt holds up nothing
    // in the store.
    const std::string password = ReadSecretLine(in, err);
    WebCredentials credentials;
    KeepSettingsFileToOwner(settingsFile);
    // The stored section is loaded before the one role is changed. The names of entries hashed on
    // the way are not reported here, as StartWebAccess does.
    credentials.Load(store);
    const std::string refused = credentials.SetPassword(store, role, password);
    KeepSettingsFileToOwner(settingsFile);
    // A non-empty string is the reason for the refusal; it goes to err as it stands and the exit
    // status becomes 1.
    if (!refused.empty()) {
        std::fprintf(err, "Glint_board: %s\n", refused.c_str());
        return 1;
    }
    std::fprintf(err, "Glint_board: the %s password of the web remote is stored as a hash in %s\n",
                 WebRoleName(role), qPrintable(settingsFile));
    return 0;
}

}  // namespace glint
