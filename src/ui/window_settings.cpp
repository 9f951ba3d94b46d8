// The window's own settings: its height and the last folder, beside the store's.

#include "ui/window_settings.hpp"

#include <QDir>
#include <QSettings>

#include <algorithm>

namespace quintrel {

namespace {

const QString heightKey = QStringLiteral("windowHeight");
const QString lastFolderKey = QStringLiteral("lastFolder");

int keptHeight(int height)
{
    return std::clamp(height, WindowSettings::defaultHeight, WindowSettings::mostHeight);
}

} // namespace

WindowSettings::WindowSettings(std::shared_ptr<QSettings> settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings))
{
    bool ok = false;
    const int stored = settings_->value(heightKey).toInt(&ok);
    if (ok)
        height_ = keptHeight(stored);
    const QString folder = settings_->value(lastFolderKey).toString();
    if (QDir::isAbsolutePath(folder))
        lastFolder_ = QDir::cleanPath(folder);

    pendingWrite_.setSingleShot(true);
    pendingWrite_.setInterval(500);
    connect(&pendingWrite_, &QTimer::timeout, this, [this] { settings_->sync(); });
}

WindowSettings::~WindowSettings()
{
    if (pendingWrite_.isActive())
        settings_->sync();
}

void WindowSettings::setHeight(int height)
{
    height = keptHeight(height);
    if (height == height_)
        return;
    height_ = height;
    settings_->setValue(heightKey, height_);
    pendingWrite_.start();
    emit heightChanged();
}

void WindowSettings::setLastFolder(const QString& folder)
{
    if (!QDir::isAbsolutePath(folder))
        return;
    const QString cleaned = QDir::cleanPath(folder);
    if (cleaned == lastFolder_)
        return;
    lastFolder_ = cleaned;
    settings_->setValue(lastFolderKey, lastFolder_);
    settings_->sync(); // the process may end without a chance to flush
    emit lastFolderChanged();
}

} // namespace quintrel
