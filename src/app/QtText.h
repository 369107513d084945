#pragma once
// Text between the core (std::string, UTF-8) and Qt.

#include <QString>

#include <string>
#include <string_view>

namespace belegwart::app {

inline QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string S(const QString& text) {
    return text.toStdString();
}

} // namespace belegwart::app
