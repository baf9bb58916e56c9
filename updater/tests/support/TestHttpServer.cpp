/*
 * Serves canned answers over HTTP or HTTPS on the loopback address, including slow, stalled and
 * missing ones. The server hands each accepted socket to a TTestConnection, which collects the
 * request, looks its path up in the routes, writes the head and then sends the body, using a timer
 * for paced pieces. Connections write the request log, open count and byte count straight into the
 * server. A route must be set before its request arrives, and Start() must precede BaseUrl(),
 * which needs the port.
 */
#include "TestHttpServer.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTimer>

class TTestConnection final : public QObject {
public:
    TTestConnection(TTestHttpServer* server, QTcpSocket* socket)
        : QObject(server), m_server(server), m_socket(socket) {
        socket->setParent(this);
        ++m_server->m_open;
        connect(socket, &QTcpSocket::readyRead, this, &TTestConnection::Read);
        connect(socket, &QTcpSocket::disconnected, this, &TTestConnection::Gone);
        connect(&m_timer, &QTimer::timeout, this, &TTestConnection::SendPiece);
    }

private:
    void Read() {
        m_request += m_socket->readAll();
        // A request can arrive in several reads, so nothing happens until the blank line that ends
        // its head; m_answered limits the connection to one answer.
        if (m_answered || !m_request.contains("\r\n\r\n"))
            return;
        m_answered = true;
        const QList<QByteArray> words = m_request.left(m_request.indexOf("\r\n")).split(' ');
        const QByteArray method = words.value(0);
        const QString path = QString::fromLatin1(words.value(1));
        m_server->Requests.append(QString::fromLatin1(method) + QLatin1Char(' ') + path);
        // This is a copy, so a later SetRoute() does not change an answer under way.
        m_route = m_server->m_routes.value(path);
        if (!m_server->m_routes.contains(path)) {
            m_route.Status = 404;
            m_route.Body = "not found";
        }
        // The request is already logged, and the connection stays open without a byte sent.
        if (m_route.NoAnswer)
            return;
        // Lets GET answer with another status than HEAD on the same path.
        if (method == "GET" && m_route.GetStatus != 0)
            m_route.Status = m_route.GetStatus;
        const qint64 size = m_route.GeneratedSize > 0 ? m_route.GeneratedSize : m_route.Body.size();
        QByteArray head = "HTTP/1.1 " + QByteArray::number(m_route.Status) + " " +
                          (m_route.Status == 200 ? "OK" : "Other") + "\r\n";
        head += "Content-Type: application/octet-stream\r\nConnection: close\r\n";
        if (!m_route.Location.isEmpty())
            head += "Location: " + m_route.Location + "\r\n";
        if (m_route.SendLength)
            head += "Content-Length: " + QByteArray::number(size) + "\r\n";
        head += "\r\n";
        m_socket->write(head);
        // With SendLength set, HEAD still announces the full size above but sends no body.
        m_total = method == "HEAD" ? 0 : size;
        if (m_route.ChunkSize > 0 && m_route.IntervalMs > 0)
            m_timer.start(m_route.IntervalMs);
        else
            SendPiece();
    }

    QByteArray BodyPart(qint64 from, qint64 count) const {
        // A generated piece repeats one letter chosen by its offset: with pieces of 10 bytes,
        // offsets 0, 10 and 20 give a, k and u. The content therefore depends on the piece size.
        if (m_route.GeneratedSize > 0)
            return QByteArray(count, static_cast<char>('a' + from % 26));
        return m_route.Body.mid(from, count);
    }

    void SendPiece() {
        qint64 count = m_route.ChunkSize > 0 ? m_route.ChunkSize : m_total;
        count = qMin(count, m_total - m_sent);
        // With a total of 100, ChunkSize 40 and StallAfter 60, the first call sends 40 and the
        // second 20; then 60 is reached and the timer stops with the connection still open.
        if (m_route.StallAfter >= 0)
            count = qMin(count, m_route.StallAfter - m_sent);
        if (count > 0) {
            m_socket->write(BodyPart(m_sent, count));
            m_sent += count;
            m_server->m_bodyBytesSent += count;
        }
        if (m_route.StallAfter >= 0 && m_sent >= m_route.StallAfter && m_sent < m_total) {
            m_timer.stop();  // keeps the connection open and silent
            return;
        }
        if (m_sent >= m_total) {
            m_timer.stop();
            // Qt closes the connection only after the bytes still waiting in the socket are
            // written.
            m_socket->disconnectFromHost();
        }
    }

    void Gone() {
        m_timer.stop();
        --m_server->m_open;
        // This runs inside a signal of the socket, which this object owns, so deletion is left to
        // the event loop.
        deleteLater();
    }

    TTestHttpServer* m_server;
    QTcpSocket* m_socket;
    QTimer m_timer;
    QByteArray m_request;
    TTestRoute m_route;
    bool m_answered = false;
    qint64 m_total = 0;
    qint64 m_sent = 0;
};

TTestHttpServer::TTestHttpServer(QObject* parent) : QTcpServer(parent) {}

bool TTestHttpServer::Start() {
    // Port 0 lets the system pick a free port.
    return listen(QHostAddress::LocalHost, 0);
}

bool TTestHttpServer::Start(const QSslCertificate& certificate, const QSslKey& key) {
    m_certificate = certificate;
    m_key = key;
    return listen(QHostAddress::LocalHost, 0);
}

QString TTestHttpServer::BaseUrl() const {
    // The scheme follows the certificate, the same test incomingConnection() uses to choose the
    // socket type.
    return QStringLiteral("%1://127.0.0.1:%2/")
        .arg(m_certificate.isNull() ? QStringLiteral("http") : QStringLiteral("https"))
        .arg(serverPort());
}

void TTestHttpServer::SetRoute(const QString& path, const TTestRoute& route) {
    m_routes.insert(path, route);
}

void TTestHttpServer::SetFile(const QString& path, const QByteArray& body, int status) {
    TTestRoute route;
    route.Status = status;
    route.Body = body;
    m_routes.insert(path, route);
}

int TTestHttpServer::OpenConnections() const {
    return m_open;
}

void TTestHttpServer::incomingConnection(qintptr handle) {
    if (m_certificate.isNull()) {
        auto* socket = new QTcpSocket;
        socket->setSocketDescriptor(handle);
        new TTestConnection(this, socket);
        return;
    }
    auto* socket = new QSslSocket;
    socket->setSocketDescriptor(handle);
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    // Connects the socket's signals before the handshake begins, so that no decrypted data is
    // missed.
    new TTestConnection(this, socket);
    socket->startServerEncryption();
}
