#pragma once
// One window per user: the first launch listens on a local socket in the
// user's runtime folder; a later launch hands its files over and exits.

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QLocalServer;

namespace quintrel {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The socket of this user's running window.
    static QString defaultServerName();

    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    const QString& serverName() const { return serverName_; }

    // Starts listening; false when another instance already does (a socket
    // left behind by one that crashed is taken over).
    bool becomePrimary();

    // Hands the files to the running instance; false when none answered.
    static bool sendToPrimary(const QString& serverName, const QList<QUrl>& files, int timeoutMs = 3000);

signals:
    // A later launch asked to open these files (possibly none: it only
    // wants the window brought forward).
    void filesReceived(const QList<QUrl>& files);

private:
    QString serverName_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace quintrel
