// SPDX-License-Identifier: MIT
// Reading side files with their size checked first, and file error messages.
#include "editor_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "atomic_file.h"

namespace glint {
namespace {

std::string FileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string FileErrorText(const std::string& path, int error, FileAction action) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return path + " が見つかりません。";
        case EACCES:
        case EPERM:
        case EROFS:
            return path + " にアクセスできません。";
        case ENOSPC:
        case EDQUOT:
            return path + " を書き込み中にディスクがいっぱいになりました。";
        case EISDIR:
            return path + " はファイルではありません。";
        default:
            break;
    }
    return action == FileAction::Read ? path + " を読み込めませんでした。"
                                      : path + " に書き込めませんでした。";
}

void ShowFileError(EditorHost& host, const std::string& path, int error, FileAction action) {
    host.ShowWarning(FileErrorText(path, error, action), kEditorErrorCaption);
}

std::string FileTooLargeText(const std::string& path) {
    return FileName(path) + "のファイルが大きすぎます。";
}

FileRead ReadFileStart(const std::string& path, uint64_t maxBytes) {
    FileRead r;
    // Non-blocking so that a FIFO picked by mistake cannot hang the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        r.error = errno;
        return r;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        r.error = errno;
    else if (!S_ISREG(st.st_mode))
        r.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    if (r.error != 0) {
        ::close(fd);
        return r;
    }
    r.size = static_cast<uint64_t>(st.st_size);
    r.bytes.resize(static_cast<size_t>(std::min(r.size, maxBytes)));
    size_t done = 0;
    while (done < r.bytes.size()) {
        const ssize_t n = ::read(fd, r.bytes.data() + done, r.bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            r.error = errno;
            ::close(fd);
            return r;
        }
        if (n == 0) break;  // shrank while we read: keep what is there
        done += static_cast<size_t>(n);
    }
    r.bytes.resize(done);
    ::close(fd);
    r.ok = true;
    return r;
}

bool WriteEditorFile(EditorHost& host, const std::string& path, std::string_view bytes) {
    errno = 0;
    if (WriteFileAtomically(path, bytes)) return true;
    ShowFileError(host, path, errno, FileAction::Write);
    return false;
}

}  // namespace glint
