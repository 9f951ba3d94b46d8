#pragma once
// What the window keeps for the next launch beside the store's settings, in
// the same settings file: its height (the width is fixed) and the folder the
// last files were chosen in.

#include <QObject>
#include <QString>
#include <QTimer>
#include <QtQml/qqml.h>

#include <memory>

class QSettings;

namespace quintrel {

class WindowSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application makes the window's settings.")
    Q_PROPERTY(int height READ height WRITE setHeight NOTIFY heightChanged)
    // An absolute folder path, "" before any file was chosen.
    Q_PROPERTY(QString lastFolder READ lastFolder WRITE setLastFolder NOTIFY lastFolderChanged)

public:
    // The window's height when nothing is kept, and the least it takes.
    static constexpr int defaultHeight = 560;
    // A kept height beyond this is not believed.
    static constexpr int mostHeight = 4096;

    explicit WindowSettings(std::shared_ptr<QSettings> settings, QObject* parent = nullptr);
    // Writes what is still pending.
    ~WindowSettings() override;

    int height() const { return height_; }
    // Kept within defaultHeight…mostHeight.
    void setHeight(int height);
    const QString& lastFolder() const { return lastFolder_; }
    void setLastFolder(const QString& folder);

signals:
    void heightChanged();
    void lastFolderChanged();

private:
    std::shared_ptr<QSettings> settings_;
    int height_ = defaultHeight;
    QString lastFolder_;
    // A resize sends many heights: the file is written once they stop.
    QTimer pendingWrite_;
};

} // namespace quintrel
