#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QUrl>

class QNetworkAccessManager;

/// Asks the version service whether a newer version of Zarvo2D exists and tells the user.
///
/// Each run posts a form with the machine's data (operating system, processor, threads, memory,
/// screen resolution, program version, architecture, solver flag) to the service address and
/// compares the version number at the start of the reply with the running version. The address
/// must be an https:// address; plain http:// is accepted only for a loopback host. With an empty
/// or refused address nothing is sent.
class CheckVersion : public QObject
{
    Q_OBJECT

public:
    /// @param address the version service; empty means that no check is made
    /// @param solver the solver flag sent as "ZARVO2D_SOLVER"
    CheckVersion(const QUrl& address, bool solver);
    ~CheckVersion() override;

    CheckVersion(const CheckVersion&) = delete;
    CheckVersion& operator=(const CheckVersion&) = delete;

    /// Sends the request and returns at once; the answer is shown when it arrives. Unless quiet,
    /// a check that cannot be made or answered (no or a refused address, no network, a reply
    /// without a version) says so.
    /// @param quiet when set, only a newer version is shown
    void run(bool quiet);

    /// Whether requests may go to @p address: https://, or http:// to a loopback host.
    static bool isAllowedAddress(const QUrl& address);

    /// The network access of the requests, made with the first request (or this call): the
    /// network's start costs a program that never asks.
    QNetworkAccessManager* networkManager();

private slots:
    void downloadFinished(QNetworkReply* networkReply);
    void handleError(QNetworkReply::NetworkError error);

private:
    QByteArray requestBody() const;
    void showNewVersion(const QString& newVersion) const;
    void showActualVersion() const;
    /// Tells a user who asked why there is no answer, with the running version.
    void showNotice(const QString& reason) const;

    bool m_quiet = false;
    bool m_solver;
    QUrl m_address;
    QNetworkAccessManager* m_networkManager = nullptr;
    QNetworkReply* m_networkReply = nullptr;
};

/// Settings keys of the version check (all empty or false by default).
namespace CheckVersionSettings
{
/// The https:// address of the version service; nothing is sent while it is empty.
constexpr const char* address = "CheckVersion/Address";
/// The page that the notice of a new version points to (no link while it is empty).
constexpr const char* downloadPage = "CheckVersion/DownloadPage";
/// Whether the quiet check at start-up may send the machine's data without being asked.
constexpr const char* checkAtStart = "CheckVersion/CheckAtStart";
} // namespace CheckVersionSettings

/// Runs the process-wide version check, created on the first call from the settings above (the
/// solver flag of later calls is not used).
///
/// @param quiet set for the automatic check at start-up: it runs only when the setting
///              "CheckVersion/CheckAtStart" allows it and tells the user only of a newer version;
///              clear when the user asks, who then always gets an answer to a version reply
/// @param solver the solver flag of the first call
void checkForNewVersion(bool quiet = false, bool solver = false);
