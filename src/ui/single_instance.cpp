// One window per user: a later launch hands its files over a local socket and ends.

#include "ui/single_instance.hpp"

#include "ui/window_activation.hpp"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace quintrel {

namespace {
// A later launch sends one message: the count of files, then each file URL.
// One that has an activation token starts with this mark instead of a count,
// then the token, then the count and the URLs. A launch of an earlier
// version sends no mark, and is understood as before.
constexpr qint32 tokenMark = -2;
// Anything longer than these is not ours.
constexpr qint32 mostFiles = 4096;
constexpr qsizetype mostTokenBytes = 4 * WindowActivation::maxTokenLength;
} // namespace

QString SingleInstance::defaultServerName()
{
    // The runtime folder belongs to the user alone (mode 0700), so no other
    // user can reach the socket or plant one in its place.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("quintrel-%1.socket").arg(::getuid()));
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), serverName_(std::move(serverName))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::becomePrimary()
{
    if (server_)
        return true;
    // Someone answers: that window is the one. Asked first, because listening
    // with access options replaces a socket already there.
    QLocalSocket probe;
    probe.connectToServer(serverName_);
    if (probe.waitForConnected(1000))
        return false;

    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(serverName_)) {
        if (server->serverError() != QAbstractSocket::AddressInUseError)
            return false;
        // Nobody answered: a crashed run left its socket behind.
        QLocalServer::removeServer(serverName_);
        if (!server->listen(serverName_))
            return false;
    }

    connect(server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                QDataStream in(socket);
                in.startTransaction();
                qint32 count = 0;
                in >> count;
                QByteArray token;
                if (count == tokenMark) {
                    // Read as bytes, so that a forged length cannot make us
                    // allocate more than the socket delivered.
                    in >> token;
                    in >> count;
                }
                if (count < 0 || count > mostFiles || token.size() > mostTokenBytes) {
                    socket->abort();
                    return;
                }
                QList<QUrl> files;
                for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
                    QUrl file;
                    in >> file;
                    files.append(file);
                }
                if (!in.commitTransaction())
                    return; // wait for the rest
                socket->write("ok");
                socket->flush();
                QList<QUrl> localFiles;
                for (const QUrl& file : files) {
                    if (file.isLocalFile())
                        localFiles.append(file);
                }
                const QString activationToken = QString::fromUtf8(token);
                emit filesReceived(localFiles, WindowActivation::isUsableToken(activationToken) ? activationToken
                                                                                                 : QString());
            });
        }
    });
    server_ = std::move(server);
    return true;
}

bool SingleInstance::sendToPrimary(const QString& serverName, const QList<QUrl>& files, int timeoutMs,
                                   const QString& activationToken)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        if (!activationToken.isEmpty())
            out << tokenMark << activationToken.toUtf8();
        out << static_cast<qint32>(files.size());
        for (const QUrl& file : files)
            out << file;
    }
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The window confirms once it has taken the files.
    while (socket.bytesAvailable() < 2) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.read(2) == "ok";
}

} // namespace quintrel
