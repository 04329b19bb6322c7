// SPDX-License-Identifier: MIT
#include "text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>

#include "cp932.h"
#include "text_encoding.h"

namespace glint {
namespace {

enum class FileError { Missing, Other, TooLarge };

// Closes the descriptor on every path out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

void Report(Board& board, const std::string& name, FileError error) {
    DisplayState& d = board.display;
    d.TextLength = 0;
    if (error == FileError::TooLarge && !board.flags.startupLoading) board.host.ShowCursor(true);
    ReportFileError(board, name, error == FileError::Missing);
    if (error == FileError::TooLarge) BlankColumns(d, kTooLargeBlankUnit);
}

// Reads exactly size bytes unless the file shrank meanwhile; -1 on a read error.
ssize_t ReadAll(int fd, uint8_t* out, size_t size) {
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, out + got, size - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

// The file's full path for a message (UTF-8): the folder is native bytes,
// the item's name cp932.
std::string FullPath(const Board& board, const std::string& name) {
    const std::string path = cp932::ToUtf8(name);
    if (!path.empty() && path.front() == '/') return path;
    if (!board.folder.empty()) return board.PathOf(path);
    std::array<char, PATH_MAX> here{};
    if (!::getcwd(here.data(), here.size())) return path;
    return std::string(here.data()) + (here[1] ? "/" : "") + path;
}

// The largest file that can hold a text under the limit, in any encoding read.
constexpr size_t kMostTextFileBytes = MostFileBytesFor(kTextFileLimit - 1);

}  // namespace

std::string FileErrorMessage(const Board& board, const std::string& name, bool missing) {
    return missing ? FullPath(board, name) + kFileMissingSuffix
                   : cp932::ToUtf8(name) + kFileTooLargeSuffix;
}

void ReportFileError(Board& board, const std::string& name, bool missing) {
    const std::string text = FileErrorMessage(board, name, missing);
    if (board.fileNotices.Note(board.PathOf(name), text))
        board.host.ShowWarning(text, kFileErrorCaption);
    else
        board.host.ShowWarningAgain(text, kFileErrorCaption);
}

void NoteFileRead(Board& board, const std::string& name) {
    board.fileNotices.Clear(board.PathOf(name));
}

TextFileRead ReadTextFile(const std::string& path) {
    TextFileRead result;
    const auto fail = [&](TextFileStatus status) {
        result.status = status;
        return result;
    };
    // Folders, pipes and devices are refused before opening, so nothing blocks;
    // O_NONBLOCK and the second check cover a file swapped in between.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return fail(errno == ENOENT ? TextFileStatus::Missing : TextFileStatus::Other);
    if (!S_ISREG(st.st_mode)) return fail(TextFileStatus::Other);
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0)
        return fail(errno == ENOENT ? TextFileStatus::Missing : TextFileStatus::Other);
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return fail(TextFileStatus::Other);
    // Too large for any text under the limit: refused unread.
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > kMostTextFileBytes)
        return fail(TextFileStatus::TooLarge);
    std::array<uint8_t, kMostTextFileBytes> bytes;
    const ssize_t got = ReadAll(fd.Get(), bytes.data(), static_cast<size_t>(st.st_size));
    if (got < 0) return fail(TextFileStatus::Other);
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), size_t(got));
    DecodedText text = DecodeTextFile(raw);
    result.cp932 = text.Converted() ? std::move(text.cp932) : std::string(raw);
    result.unmappable = std::move(text.unmappable);
    if (result.cp932.size() >= kTextFileLimit) {
        result.cp932.clear();
        return fail(TextFileStatus::TooLarge);
    }
    result.status = TextFileStatus::Ok;
    return result;
}

bool LoadTextFile(Board& board, const std::string& name) {
    static_assert(kTextFileLimit <= kTextBufferBytes, "a text under the limit must fit the buffer");
    const TextFileRead read = ReadTextFile(board.PathOf(name));
    switch (read.status) {
        case TextFileStatus::Ok:
            break;
        case TextFileStatus::Missing:
            Report(board, name, FileError::Missing);
            return false;
        case TextFileStatus::TooLarge:
            Report(board, name, FileError::TooLarge);
            return false;
        case TextFileStatus::Other:
            Report(board, name, FileError::Other);
            return false;
    }
    NoteFileRead(board, name);
    SetTextBuffer(board.display, read.cp932);
    if (!read.unmappable.empty()) {
        DecodedText lacking;
        lacking.unmappable = read.unmappable;
        board.host.ShowWarning(FullPath(board, name) + UnmappableMessage(lacking),
                               kFileErrorCaption);
    }
    return true;
}

void SetTextBuffer(DisplayState& display, std::string_view text) {
    size_t n = std::min<size_t>(text.size(), display.TextBuffer.size());
    std::copy_n(text.begin(), n, display.TextBuffer.begin());
    display.TextLength = static_cast<uint32_t>(n);
}

}  // namespace glint
