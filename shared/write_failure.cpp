// SPDX-License-Identifier: MIT
#include "write_failure.h"

#include <cerrno>

namespace glint {

// Builds the message from an errno passed as an argument, so the caller must save errno before
// another call overwrites it. An unlisted value adds no cause, and the text then starts directly
// with what failed.
std::string WriteFailureCause(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return "ディスクがいっぱいのため、";
        case EACCES:
        case EPERM:
            return "書き込みが許可されていないため、";
        case EROFS:
            return "保存先が読み取り専用のため、";
        case ENOENT:
        case ENOTDIR:
            return "保存先のフォルダがないため、";
        case EISDIR:
            return "同じ名前のフォルダがあるため、";
        default:
            return {};
    }
}

std::string WriteFailureText(std::string_view failed, std::string_view file, int error) {
    std::string text = WriteFailureCause(error);
    text += failed;
    text += '\n';
    text += file;
    return text;
}

}  // namespace glint
