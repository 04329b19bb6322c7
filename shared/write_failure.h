// SPDX-License-Identifier: MIT
// Why a file could not be written, in the words the programs show: the cause
// (disk full, no permission, read-only, folder gone) before what failed, and
// the file on the next line.
#pragma once

#include <string>
#include <string_view>

namespace glint {

// The cause as the start of a sentence ("ディスクがいっぱいのため、"); empty
// for an errno the user cannot act on.
std::string WriteFailureCause(int error);

// cause + failed + "\n" + file, e.g. "ディスクがいっぱいのため、設定を保存できま
// せんでした。\n/home/u/.config/Kestrel/Glint_board.conf". UTF-8.
std::string WriteFailureText(std::string_view failed, std::string_view file, int error);

}  // namespace glint
