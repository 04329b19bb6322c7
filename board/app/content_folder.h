// SPDX-License-Identifier: MIT
// The content folder: where the board reads its comments, split texts and
// animations, and where the editors it starts open them. --folder, else the
// stored Data/Folder, else the folder the board was started in. The board
// reads each item file by the folder's path (Board::folder), never from a
// current folder that would stay the old one when the folder is replaced.
#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "profile_store.h"

namespace glint {

inline constexpr char kFolderValue[] = "Folder";  // in the Data section

// The stored folder, or empty. A path cp932 cannot hold is stored as a
// file: URL, and read back from one.
QString StoredContentFolder(const ProfileStore& store);
void StoreContentFolder(ProfileStore& store, const QString& folder);

// True when the folder holds any comment, headline, lower-row or animation
// file of items 1..10.
bool HoldsContent(const QString& folder);

// This run's folder (absolute): the option, else the stored one, else the
// current folder. Only when all three say nothing and the current folder
// holds no content is ask() called (null: never); a folder it returns is
// stored and used, an empty one keeps the current folder.
QString ResolveContentFolder(const std::optional<QString>& option, ProfileStore& store,
                             const std::function<QString()>& ask);

}  // namespace glint
