#pragma once
// One window per user: the first launch listens on a local socket in the
// user's runtime folder; a later launch hands its files, and the activation
// token it was started with, over and exits.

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

    // Hands the files, and the token with which the desktop lets the
    // running window come to the front ("" for none), to the running
    // instance; false when none answered.
    static bool sendToPrimary(const QString& serverName, const QList<QUrl>& files, int timeoutMs = 3000,
                              const QString& activationToken = {});

signals:
    // A later launch asked to open these files (possibly none: it only
    // wants the window brought forward), with its activation token: "" when
    // it had none or sent one that is not usable
    // (WindowActivation::isUsableToken).
    void filesReceived(const QList<QUrl>& files, const QString& activationToken);

private:
    QString serverName_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace quintrel
