// The first instance listens on a local socket; a refused second process asks it to come forward.
#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include "platform/Platform.h"

namespace platform {

namespace {

const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");
// "open " and the file's path percent-encoded, so that no byte of a path ends the line.
const QByteArray kOpenRequest = QByteArrayLiteral("open ");
// A percent-encoded path of PATH_MAX bytes, the command and the line end.
constexpr qint64 kLongestRequest = 3 * 4096 + 16;

QPointer<QLocalServer> g_server;
std::function<void(const QString&)> g_onActivate;

// The file an open request names; "" for none or one that is no absolute path.
QString RequestedFile(const QByteArray& line) {
    if (!line.startsWith(kOpenRequest) || !line.endsWith('\n'))
        return QString();
    const QByteArray encoded = line.mid(kOpenRequest.size(), line.size() - kOpenRequest.size() - 1);
    const QString file = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
    return QDir::isAbsolutePath(file) ? QDir::cleanPath(file) : QString();
}

void ServeConnection(QLocalSocket* socket) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        if (!socket->canReadLine()) {
            // Nothing sensible is that long; drop a peer that only sends noise.
            if (socket->bytesAvailable() > kLongestRequest)
                socket->abort();
            return;
        }
        const QByteArray line = socket->readLine(kLongestRequest + 1);
        socket->disconnectFromServer();
        if (!g_onActivate)
            return;
        if (line == kActivateRequest) {
            g_onActivate(QString());
        } else if (const QString file = RequestedFile(line); !file.isEmpty()) {
            g_onActivate(file);
        }
    });
}

}  // namespace

bool StartActivationServer(const QString& name, std::function<void(const QString&)> onActivate) {
    StopActivationServer();
    g_onActivate = std::move(onActivate);
    const QString path = InstanceServerName(name);
    // Only the lock holder starts a server, so a socket file left here belongs to a dead process.
    QLocalServer::removeServer(path);
    auto* server = new QLocalServer(qApp);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        delete server;
        return false;
    }
    QObject::connect(server, &QLocalServer::newConnection, server, [server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) ServeConnection(socket);
    });
    g_server = server;
    return true;
}

void StopActivationServer() {
    if (g_server) {
        g_server->close();
        delete g_server.data();
    }
    g_onActivate = nullptr;
}

bool ActivationServerRunning() {
    return g_server && g_server->isListening();
}

bool RequestActivation(const QString& name, const QString& file, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(InstanceServerName(name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(file.isEmpty() ? kActivateRequest
                                : kOpenRequest + file.toUtf8().toPercentEncoding() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The first instance closes the connection once it has read the request.
    if (socket.state() == QLocalSocket::ConnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

}  // namespace platform
