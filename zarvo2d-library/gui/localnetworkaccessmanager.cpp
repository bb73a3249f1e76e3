/*
 * Passes on requests whose scheme isLocal() accepts and sends the others with an empty URL, so the
 * caller still gets a reply object, a failed one.
 */
#include "gui/localnetworkaccessmanager.h"

#include <QNetworkRequest>
#include <QUrl>

LocalNetworkAccessManager::LocalNetworkAccessManager(QObject* parent)
    : QNetworkAccessManager(parent)
{
}

// A URL without a scheme, such as a relative one, is not local.
bool LocalNetworkAccessManager::isLocal(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == "file" || scheme == "qrc" || scheme == "data" || scheme == "about";
}

QNetworkReply* LocalNetworkAccessManager::createRequest(Operation op,
                                                        const QNetworkRequest& request,
                                                        QIODevice* outgoingData)
{
    if (isLocal(request.url()))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);

    // An empty URL has no scheme that the manager knows: the reply fails at once.
    QNetworkRequest refused(request);
    // The copy keeps the request's headers; the address and the body are dropped.
    refused.setUrl(QUrl());
    return QNetworkAccessManager::createRequest(op, refused, nullptr);
}
