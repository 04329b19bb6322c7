// SPDX-License-Identifier: MIT
// File names of the numbered items (1..10) in the working folder.
#pragma once

#include <string>

namespace glint {

inline std::string CommentFileName(int n) { return "comment" + std::to_string(n) + ".txt"; }
inline std::string HeadlineFileName(int n) { return "headline" + std::to_string(n) + ".txt"; }
inline std::string SplitFileName(int n) { return "comment_split" + std::to_string(n) + ".txt"; }
inline std::string AnimationFileName(int n) { return "animate" + std::to_string(n) + ".ani"; }

}  // namespace glint
