// SPDX-License-Identifier: MIT
// A file dialog answered as a user does, after picking one of its filters
// from its list when asked to.
#pragma once

#include <QComboBox>

#include "file_dialog_answer.h"

namespace glint {

inline testing::ModalAnswer::Act TypeFileName(const QString& path, int filter = -1) {
    return [path, filter](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        if (filter >= 0) {
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(types, nullptr);
            types->setCurrentIndex(filter);
            // What picking it from the list tells the dialog.
            emit types->activated(filter);
            emit types->textActivated(types->itemText(filter));
        }
        testing::ChooseInFileDialog(path)(w);
    };
}

}  // namespace glint
