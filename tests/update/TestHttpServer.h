/*
 * Answers each request from a map of paths to HttpRoute that tests fill in beforehand. The header
 * always announces the full body with Content-Length and Connection: close; the route then decides
 * how much is written, at once or in 20 ms pieces, and whether the socket closes, which gives
 * complete, short, stalled and slow answers.
 */
#pragma once
// A real HTTP/1.1 server on 127.0.0.1 for the update tests. It runs on the
// test's own thread: a download's local event loop serves it.
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

namespace kvl::test {

struct HttpRoute {
    int status = 200;
    QByteArray body;
    // Sends this many bytes of the body and then nothing more (-1: all).
    int stallAfter = -1;
    // Announces the whole body, sends stallAfter bytes and hangs up.
    bool cutShort = false;
    // Sends the body in pieces of this size, one every 20 ms (0: at once).
    int pieceSize = 0;
};

class TestHttpServer {
public:
    // Port 0 lets the system choose a free port, which Base reads back for every URL.
    TestHttpServer()
    {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection())
                Serve(socket);
        });
    }
    void Set(const std::string& path, HttpRoute route) { routes_[path] = std::move(route); }
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/"; }
    std::string Url(const std::string& path) const { return Base() + path; }
    int Requests(const std::string& path) const { return requests_.count(path) ? requests_.at(path) : 0; }
    // An address on which nothing listens.
    static std::string DownUrl(const std::string& path)
    {
        // Binds a free port and closes it again, so a connection there is refused.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        int port = probe.serverPort();
        probe.close();
        return "http://127.0.0.1:" + std::to_string(port) + "/" + path;
    }

private:
    void Serve(QTcpSocket* socket)
    {
        // Shared with the handler so bytes from several reads add up to one request.
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            // Waits for the empty line that ends the header; any request body is ignored.
            if (!request->contains("\r\n\r\n"))
                return;
            // "GET /up/a.pkg HTTP/1.1" gives "up/a.pkg": the second word without its leading
            // slash, the key of routes_ and requests_.
            QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
            std::string path = line.size() > 1 ? line[1].mid(1).toStdString() : std::string();
            ++requests_[path];
            auto found = routes_.find(path);
            HttpRoute route = found == routes_.end() ? HttpRoute{404, "not found"} : found->second;
            QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) +
                              " X\r\nContent-Length: " + QByteArray::number(route.body.size()) +
                              "\r\nConnection: close\r\n\r\n";
            socket->write(head);
            // With stallAfter 1000, only 1000 bytes of a 5000-byte body are written.
            QByteArray body = route.stallAfter >= 0 ? route.body.left(route.stallAfter) : route.body;
            if (route.pieceSize <= 0) {
                socket->write(body);
                // Short and complete answers are closed; a stalled one stays open with nothing
                // more to come.
                if (route.cutShort)
                    socket->disconnectFromHost();
                else if (route.stallAfter < 0)
                    socket->disconnectFromHost();
                return;
            }
            auto* timer = new QTimer(socket);
            // The lambda is not mutable, so the position lives behind a shared pointer.
            auto offset = std::make_shared<int>(0);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, offset, route] {
                socket->write(body.mid(*offset, route.pieceSize));
                *offset += route.pieceSize;
                if (*offset >= body.size()) {
                    timer->stop();
                    // After the last piece the socket closes unless the route stalls without being
                    // cut short.
                    if (route.stallAfter < 0 || route.cutShort)
                        socket->disconnectFromHost();
                }
            });
            timer->start(20);
        });
    }

    QTcpServer server_;
    std::map<std::string, HttpRoute> routes_;
    std::map<std::string, int> requests_;
};

} // namespace kvl::test
