#include "remote_ui.h"

#include <QFontMetrics>
#include <QWidget>

#include "log_font.h"
#include "qt_log_font.h"
#include "qt_text.h"

namespace glint {

const DialogUnits& PageUnits() {
    static const DialogUnits units = [] {
        const QFontMetrics metrics(TemplateFont());
        const int letters = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        return DialogUnits((letters / 26 + 1) / 2, kTemplateFontPixels);
    }();
    return units;
}

QString Ui(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string EditTextToCp932(const QString& text) {
    QString normal = text;
    normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normal.replace(QChar(u'\n'), QStringLiteral("\r\n"));
    if (auto whole = Cp932FromQString(normal)) return *whole;
    std::string out;
    for (qsizetype i = 0; i < normal.size(); ++i) {
        const qsizetype n = normal[i].isHighSurrogate() && i + 1 < normal.size() ? 2 : 1;
        const auto one = Cp932FromQString(normal.mid(i, n));
        out += one ? *one : std::string("?");
        i += n - 1;
    }
    return out;
}

QString Cp932ToEditText(std::string_view cp932) {
    QString text = QStringFromCp932(cp932);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

QFont GothicFont(int points) { return QFontFromLogFont(DefaultLogFont(-(points * 96 + 36) / 72)); }

void Place(QWidget* widget, int id, int x, int y, int w, int h) {
    widget->setObjectName(QString::number(id));
    widget->setGeometry(PageUnits().Rect(x, y, w, h));
}

}  // namespace glint
