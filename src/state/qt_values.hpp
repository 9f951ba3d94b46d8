#pragma once
// Plain values as the store's QML properties show them. Internal to src/state.

#include <QString>
#include <QVariant>

#include <optional>
#include <string_view>

namespace quintrel {

inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A null QVariant for none, which QML reads as null.
inline QVariant toVariant(const std::optional<QString>& text)
{
    return text ? QVariant(*text) : QVariant();
}

} // namespace quintrel
