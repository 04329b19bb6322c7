// SPDX-License-Identifier: MIT
// Export pictures (dot_picture.h) as PNG files, through Qt's PNG writer.
#pragma once

#include <QString>

#include "dot_picture.h"

namespace glint {

// Writes the picture atomically; false on failure, errno telling why.
bool WritePng(const QString& path, const IndexedPicture& picture);

}  // namespace glint
