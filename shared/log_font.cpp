#include "log_font.h"

#include "cp932.h"

namespace glint {

const std::string& DefaultFaceName() {
    static const std::string name = cp932::FromUtf8("ＭＳ ゴシック").value_or("MS Gothic");
    return name;
}

LogFont DefaultLogFont(int32_t height) {
    LogFont f;
    f.lfHeight = height;
    f.lfFaceName = DefaultFaceName();
    return f;
}

}  // namespace glint
