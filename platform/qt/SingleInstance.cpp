/*
 * Lets one process own a local socket and take file names from later starts. A start offers its
 * names with ForwardToRunning or becomes the owner through Listen. Writer and reader share one
 * stream version and send a QStringList per message, which Accept passes on to onFiles from the
 * event loop.
 */
#include "SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {
// The names travel as one QStringList, so that any character of a file name survives.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_6_0;
}

QString SingleInstance::DefaultSocketPath(const QString& program) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
        return QString::fromLocal8Bit(runtime) + "/" + program + ".socket";
    return QDir::tempPath() + "/" + program + "-" + QString::number(getuid()) + ".socket";
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent) : QObject(parent), path_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();   // removes the socket file
}

bool SingleInstance::ForwardToRunning(const QStringList& fileNames, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(path_);
    // The timeout counts for each wait on its own, so with 3000 the three waits can block for
    // about 9 seconds together.
    if (!socket.waitForConnected(timeoutMs)) return false;
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    out << fileNames;
    socket.write(data);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return true;
}

bool SingleInstance::Listen() {
    if (server_) return true;
    // Someone answers: a live program keeps its socket. No one: what is left there is the
    // socket of a run that crashed, and it is taken over.
    {
        QLocalSocket probe;
        probe.connectToServer(path_);
        if (probe.waitForConnected(500)) {
            probe.abort();
            return false;
        }
    }
    // A socket file still on disk would make listen fail with the address in use; the probe above
    // has shown that no one answers on it.
    QLocalServer::removeServer(path_);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path_)) {
        delete server;
        return false;
    }
    // Kept only once listening works, so a failed call can be repeated.
    server_ = server;
    connect(server_, &QLocalServer::newConnection, this, [this] { Accept(); });
    return true;
}

bool SingleInstance::Listening() const { return server_ && server_->isListening(); }

void SingleInstance::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto read = [this, socket] {
            QDataStream in(socket);
            in.setVersion(kStreamVersion);
            for (;;) {
                // When bytes are missing, the transaction rolls back and leaves the partial list
                // in the socket, to be read from its start at the next readyRead.
                in.startTransaction();
                QStringList names;
                in >> names;
                if (!in.commitTransaction()) return;   // the rest has not arrived yet
                if (onFiles && !names.isEmpty()) onFiles(names);
            }
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        // Data that came before the connect above may raise no further readyRead, so it is read at
        // once.
        if (socket->bytesAvailable() > 0) read();
    }
}
