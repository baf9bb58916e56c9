/*
 * Builds the HTTP request with its fixed settings and turns a finished reply into a failure record
 * and then into a line of text. FailureOf looks at the reply alone, so it cannot produce TooLarge,
 * Stalled, Deadline or LocalWrite; the code running the transfer has to set those itself.
 * FailureReason then needs only the record, not the reply.
 */
#include "UplatchTransfer.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>

#include "UplatchTexts.h"

// Whole seconds are counted before turning them into milliseconds. With the default settings 10
// MiB gives 10485760 / 8192 = 1280 s, so the deadline is 120000 + 1280000 = 1400000 ms. A negative
// size counts as 0, and a rate below 1 is raised to 1 to avoid dividing by zero.
qint64 TTransferSettings::DeadlineMs(qint64 size) const {
    const qint64 rate = qMax<qint64>(1, DeadlineMinBytesPerSecond);
    return DeadlineBaseMs + qMax<qint64>(0, size) / rate * 1000;
}

QNetworkRequest MakeUplatchRequest(const QUrl& url, const TTransferSettings& settings) {
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html, */*");
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)"));
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setTransferTimeout(settings.StallTimeoutMs);
    if (!settings.ExtraCaCertificates.isEmpty()) {
        // Starting from a copy of the default configuration keeps the system's authorities and
        // leaves other connections unchanged.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(settings.ExtraCaCertificates);
        request.setSslConfiguration(tls);
    }
    return request;
}

void PrepareHttpClient(QNetworkAccessManager* http) {
    http->setProxy(QNetworkProxy::NoProxy);
    http->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

TTransferFailure FailureOf(QNetworkReply* reply) {
    TTransferFailure failure;
    failure.Address = reply->url().toString();
    failure.Host = reply->url().host();
    failure.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    failure.Detail = reply->errorString();
    const QNetworkReply::NetworkError error = reply->error();
    // Redirects come first because a 3xx is also outside the 2xx range and would lose its target
    // below. A 3xx without a Location header does fall through to HttpStatus.
    if (failure.Status >= 300 && failure.Status <= 399 &&
        reply->hasRawHeader(QByteArrayLiteral("Location"))) {
        failure.Kind = TTransferFailure::Redirect;
        failure.Location = QString::fromUtf8(reply->rawHeader(QByteArrayLiteral("Location")));
        return failure;
    }
    // The status is judged before Qt's error code: a 404 also sets an error, which the switch
    // would reduce to Other.
    if (failure.Status != 0 && (failure.Status < 200 || failure.Status > 299)) {
        failure.Kind = TTransferFailure::HttpStatus;
        return failure;
    }
    switch (error) {
        case QNetworkReply::NoError:
            // No error but also no HTTP status means that the reply did not come from an HTTP
            // server, so it does not count as success.
            failure.Kind = failure.Status == 0 ? TTransferFailure::Other : TTransferFailure::None;
            break;
        case QNetworkReply::SslHandshakeFailedError:
            failure.Kind = TTransferFailure::Certificate;
            break;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TimeoutError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
            failure.Kind = TTransferFailure::Connection;
            break;
        // An abort() by our own code ends up here too, so a caller that aborts for another reason
        // must remember that reason itself.
        case QNetworkReply::OperationCanceledError:
            failure.Kind = TTransferFailure::Cancelled;
            break;
        case QNetworkReply::ProtocolUnknownError:
            failure.Kind = TTransferFailure::NotWebAddress;
            break;
        default:
            failure.Kind = TTransferFailure::Other;
            break;
    }
    return failure;
}

QString FailureReason(const TTransferFailure& failure) {
    switch (failure.Kind) {
        case TTransferFailure::Certificate:
            return upltext::CertificateNotTrusted.arg(failure.Host);
        case TTransferFailure::HttpStatus:
            return upltext::HttpStatus.arg(failure.Status).arg(failure.Address);
        case TTransferFailure::Redirect:
            // Both values go in with one call. With chained calls, "%2F" inside the address would
            // be taken for the marker %2.
            return upltext::RedirectRefused.arg(failure.Address, failure.Location);
        case TTransferFailure::NotWebAddress:
            return upltext::NotWebAddress.arg(failure.Address);
        case TTransferFailure::TooLarge:
            return upltext::TooLarge;
        case TTransferFailure::Stalled:
            return upltext::Stalled;
        case TTransferFailure::Deadline:
            return upltext::DeadlinePassed;
        case TTransferFailure::Other:
            return upltext::TransferFailed.arg(failure.Detail);
        // These kinds give an empty string, so the caller must have its own words for them.
        // Without a default label the compiler can warn when a new kind is not handled.
        case TTransferFailure::None:
        case TTransferFailure::Connection:
        case TTransferFailure::LocalWrite:
        case TTransferFailure::Cancelled:
            break;
    }
    return {};
}
