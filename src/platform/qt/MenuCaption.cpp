#include "platform/qt/MenuCaption.h"

namespace platform {

MenuCaption ParseMenuCaption(const std::string& caption) {
    const QString raw = QString::fromStdString(caption);
    MenuCaption parsed;
    parsed.Text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != QLatin1Char('&')) {
            parsed.Text += raw[i];
            continue;
        }
        if (i + 1 >= raw.size()) break;  // a lone trailing mark marks nothing
        if (raw[i + 1] == QLatin1Char('&')) {
            parsed.Text += QLatin1Char('&');
            ++i;
            continue;
        }
        // Only the first mark names the key; later ones are dropped from the text.
        if (parsed.KeyIndex < 0) parsed.KeyIndex = static_cast<int>(parsed.Text.size());
    }
    return parsed;
}

bool MatchesAccessKey(QChar key, QChar typed) {
    return !key.isNull() && !typed.isNull() && key.toCaseFolded() == typed.toCaseFolded();
}

}  // namespace platform
