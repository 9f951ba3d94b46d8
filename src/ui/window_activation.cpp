// The running window raised for a later launch, with that launch's activation token.

#include "ui/window_activation.hpp"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <algorithm>

namespace quintrel::WindowActivation {

namespace {

// The functions Qt's X11 plugin offers through its native interface.
using SetStartupId = void (*)(const char* startupId);
using SetTime = void (*)(QScreen* screen, quint32 time);

template <typename Function> Function x11Function(QPlatformNativeInterface& native, const char* name)
{
    // Through void (*)(), the type that converts to any other function type.
    using AnyFunction = void (*)();
    return reinterpret_cast<Function>(reinterpret_cast<AnyFunction>(native.nativeResourceFunctionForIntegration(name)));
}

void handToX11(QWindow& window, const QString& startupId)
{
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!native)
        return;
    if (const auto setStartupId = x11Function<SetStartupId>(*native, "setstartupid"))
        setStartupId(startupId.toLatin1().constData());
    // The launch's time stamps the activation request: a window manager
    // that prevents focus stealing compares it with the user's last action.
    const auto time = startupIdTime(startupId);
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!time || !screen)
        return;
    for (const char* name : {"setappusertime", "setapptime"}) {
        if (const auto setTime = x11Function<SetTime>(*native, name))
            setTime(screen, *time);
    }
}

} // namespace

QString launchToken()
{
    for (const char* variable : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QString token = qEnvironmentVariable(variable);
        if (isUsableToken(token))
            return token;
    }
    return {};
}

bool isUsableToken(const QString& token)
{
    return !token.isEmpty() && token.size() <= maxTokenLength &&
           std::all_of(token.begin(), token.end(), [](QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7f; });
}

std::optional<quint32> startupIdTime(const QString& startupId)
{
    static const QRegularExpression time(QStringLiteral("_TIME(\\d+)$"));
    const QRegularExpressionMatch match = time.match(startupId);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const quint32 value = match.captured(1).toUInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

void bringToFront(QWindow& window, const QString& token)
{
    const bool usable = isUsableToken(token);
    const QString platform = QGuiApplication::platformName();
    if (usable && platform == "xcb")
        handToX11(window, token);
    window.show();
    window.raise();
    // Qt's Wayland plugin presents this variable's token (and then drops it)
    // when the window asks to be activated.
    if (usable && platform.startsWith("wayland"))
        qputenv("XDG_ACTIVATION_TOKEN", token.toLatin1());
    window.requestActivate();
}

} // namespace quintrel::WindowActivation
