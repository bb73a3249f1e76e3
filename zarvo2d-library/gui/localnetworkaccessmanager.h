#pragma once

#include <QNetworkAccessManager>

/// The network access of the HTML panels: requests for local files (and the page's own data and
/// resource URLs) go through, any other request (http, ftp, ...) is turned into a request that
/// fails, so that a page never reaches the network.
class LocalNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit LocalNetworkAccessManager(QObject* parent = nullptr);

    /// True for the schemes a panel page may load: file, qrc, data and about.
    static bool isLocal(const QUrl& url);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;
};
