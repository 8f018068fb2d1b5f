// A menu caption as it is shown: the text without its "&" marks, and the access key that the
// first single "&" marks ("&&" stands for a literal "&").
#pragma once

#include <QChar>
#include <QString>
#include <string>

namespace platform {

struct MenuCaption {
    QString Text;
    int KeyIndex = -1;  // position of the access key in Text, -1 when there is none
    QChar Key() const { return KeyIndex >= 0 ? Text.at(KeyIndex) : QChar(); }
};

// The caption arrives as UTF-8.
MenuCaption ParseMenuCaption(const std::string& caption);

// Whether a typed character selects an entry whose access key is `key` (case does not matter).
bool MatchesAccessKey(QChar key, QChar typed);

}  // namespace platform
