#pragma once
// Plain values as the store's QML properties show them. Internal to src/state.

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <cstddef>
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

// An error's user-facing text (its what(), in English) as the window shows
// it: translated where a translation is installed, keyed by that English
// text; one without a translation (a platform's own message) shows as it is.
inline QString shownError(const char* english)
{
    return QCoreApplication::translate("Errors", english);
}

// The raw values of an enumeration's cases, in the order given: a picker's
// labels in English.
template <typename Enum, std::size_t count>
QStringList rawValues(const std::array<Enum, count>& cases)
{
    QStringList names;
    for (const Enum value : cases)
        names.push_back(toQString(rawValue(value)));
    return names;
}

} // namespace quintrel
