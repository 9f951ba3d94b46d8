#pragma once
// Bringing the running window to the front for a later launch: the
// activation token that launch was started with, checked, and handed to the
// window system before the window raises itself, so that desktops which
// prevent focus stealing let it through.

#include <QString>

#include <optional>

class QWindow;

namespace quintrel::WindowActivation {

// The token this process was started with: XDG_ACTIVATION_TOKEN (Wayland),
// else DESKTOP_STARTUP_ID (X11); "" when there is none or it is not usable.
// Read it before the QGuiApplication is made: Qt's X11 plugin takes the
// startup id for itself.
QString launchToken();

// A token is data from another process: only printable ASCII without
// spaces, of at most maxTokenLength characters, is passed on.
constexpr qsizetype maxTokenLength = 1024;
bool isUsableToken(const QString& token);

// The X server time a startup id carries ("…_TIME<number>"), none without one.
std::optional<quint32> startupIdTime(const QString& startupId);

// Shows, raises and activates the window; with a token, first hands it to
// the window system as the platform reads it: on X11 as the startup id and
// the user time it names, on Wayland as XDG_ACTIVATION_TOKEN, which Qt's
// requestActivate presents to the compositor.
void bringToFront(QWindow& window, const QString& token);

} // namespace quintrel::WindowActivation
