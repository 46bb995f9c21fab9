// The network module ("lumivera-network.so"): whether the machine is online
// and one download, through Qt Network. Loaded by the centre on first use.

#include "Modules.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

class QtNetworkAccess final : public lumi::NetworkAccess {
public:
    bool Is_Online() override
    {
        // The network information backend is missing on machines without
        // NetworkManager; fall back to the interfaces then.
        if (QNetworkInformation::instance() || QNetworkInformation::loadDefaultBackend()) {
            auto *info = QNetworkInformation::instance();
            if (info && info->supports(QNetworkInformation::Feature::Reachability)
                && info->reachability() != QNetworkInformation::Reachability::Unknown)
                return info->reachability() == QNetworkInformation::Reachability::Online;
        }
        const auto interfaces = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface &interface : interfaces) {
            const auto flags = interface.flags();
            if (flags.testFlag(QNetworkInterface::IsUp) && flags.testFlag(QNetworkInterface::IsRunning)
                && !flags.testFlag(QNetworkInterface::IsLoopBack) && !interface.addressEntries().isEmpty())
                return true;
        }
        return false;
    }

    bool Reaches(const QString &address, int timeLimitMs) override
    {
        // A route to a network is not the internet: the site's host itself
        // must take a connection.
        const QUrl url(address);
        if (url.host().isEmpty())
            return false;
        QTcpSocket socket;
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        socket.connectToHost(url.host(), quint16(url.port(url.scheme() == QLatin1String("http") ? 80 : 443)));
        limit.start(timeLimitMs);
        if (socket.state() != QAbstractSocket::ConnectedState && socket.state() != QAbstractSocket::UnconnectedState)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        const bool reached = socket.state() == QAbstractSocket::ConnectedState;
        socket.abort();
        return reached;
    }

    std::optional<QByteArray> Fetch(const QString &address, int timeLimitMs) override
    {
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(address)};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(timeLimitMs);
        QNetworkReply *reply = manager.get(request);
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, reply, &QNetworkReply::abort);
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        limit.start(timeLimitMs);
        // A silent network must never stall the start: the timer aborts the
        // request, which finishes the loop.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        const bool ok = reply->error() == QNetworkReply::NoError
            && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() / 100 == 2;
        std::optional<QByteArray> body;
        if (ok)
            body = reply->readAll();
        delete reply;
        return body;
    }
};

}  // namespace

extern "C" Q_DECL_EXPORT void *lumivera_make_network_access()
{
    return static_cast<lumi::NetworkAccess *>(new QtNetworkAccess);
}
