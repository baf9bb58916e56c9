// The first instance listens on a local socket; a refused second process asks it to come forward.
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

#include "platform/Platform.h"

namespace platform {

namespace {

const QByteArray kActivateRequest = QByteArrayLiteral("activate\n");

QPointer<QLocalServer> g_server;
std::function<void()> g_onActivate;

void ServeConnection(QLocalSocket* socket) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
        if (!socket->canReadLine()) {
            // Nothing sensible is that long; drop a peer that only sends noise.
            if (socket->bytesAvailable() > 256)
                socket->abort();
            return;
        }
        const QByteArray line = socket->readLine(256);
        socket->disconnectFromServer();
        if (line == kActivateRequest && g_onActivate)
            g_onActivate();
    });
}

}  // namespace

bool StartActivationServer(const QString& name, std::function<void()> onActivate) {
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

bool RequestActivation(const QString& name, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(InstanceServerName(name));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kActivateRequest);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The first instance closes the connection once it has read the request.
    if (socket.state() == QLocalSocket::ConnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

}  // namespace platform
