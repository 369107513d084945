#pragma once
// Text between the core (std::string, UTF-8) and Qt.

#include <QString>

#include <string>

namespace belegwart::app {

inline QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

inline std::string S(const QString& text) {
    return text.toStdString();
}

} // namespace belegwart::app
