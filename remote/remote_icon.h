// SPDX-License-Identifier: MIT
// The remote's window icon, drawn at start-up: a small dot-matrix board
// showing a lit arrow.
#pragma once

#include <QIcon>

namespace glint {

QIcon RemoteIcon();

}  // namespace glint
