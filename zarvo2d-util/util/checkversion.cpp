#include "util/checkversion.h"

#include "util/system_utils.h"
#include "util/util.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHostAddress>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QtDebug>
#include <tuple>

namespace
{
// A version reply is a few bytes; anything past this is not read.
constexpr qint64 max_reply_size = 4096;
// A service that does not answer within this time counts as unreachable.
constexpr int transfer_timeout_ms = 30000;

// The four numbers of a version text "major.minor.sub.YYYYMMDD", compared as numbers.
struct VersionNumber {
    int major = 0;
    int minor = 0;
    int sub = 0;
    int date = 0;

    bool operator<(const VersionNumber& other) const
    {
        return std::tie(major, minor, sub, date) <
               std::tie(other.major, other.minor, other.sub, other.date);
    }
};

// Reads a version number from the start of @p text with the pattern given; false when the text
// does not start with one.
bool parseVersion(const QString& text, const QRegularExpression& pattern, VersionNumber& version)
{
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    version.major = match.captured(1).toInt();
    version.minor = match.captured(2).toInt();
    version.sub = match.captured(3).toInt();
    version.date = match.captured(4).toInt();
    return true;
}

// What the service may answer: one digit per part and an eight-digit date, then anything.
const QRegularExpression& replyPattern()
{
    static const QRegularExpression pattern(R"(^(\d)\.(\d)\.(\d)\.(\d{8}))");
    return pattern;
}

// The running version as versionString() writes it, whatever the widths of its parts.
const QRegularExpression& runningPattern()
{
    static const QRegularExpression pattern(R"(^(\d+)\.(\d+)\.(\d+)\.(\d{8})$)");
    return pattern;
}

QString primaryScreenResolution()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect geometry = screen ? screen->geometry() : QRect();
    return QString("%1 x %2").arg(geometry.width()).arg(geometry.height());
}

// The static message boxes would run their own event loop with no way to set the text format;
// the version part of the notice is outside data and must never be read as markup.
void showInformation(const QString& title, const QString& richText)
{
    QMessageBox box(QMessageBox::Information, title, richText, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setTextFormat(Qt::RichText);
    box.exec();
}

} // namespace

CheckVersion::CheckVersion(const QUrl& address, bool solver) : m_solver(solver), m_address(address)
{
}

QNetworkAccessManager* CheckVersion::networkManager()
{
    if (!m_networkManager) {
        m_networkManager = new QNetworkAccessManager(this);
        connect(m_networkManager, &QNetworkAccessManager::finished, this,
                &CheckVersion::downloadFinished);
    }
    return m_networkManager;
}

CheckVersion::~CheckVersion()
{
    delete m_networkManager;
}

bool CheckVersion::isAllowedAddress(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == "https")
        return true;
    if (scheme != "http")
        return false;
    // Plain HTTP never leaves the machine: local test and development services only.
    const QString host = address.host().toLower();
    return host == "localhost" || QHostAddress(host).isLoopback();
}

QByteArray CheckVersion::requestBody() const
{
    const auto field = [](const char* name, const QString& value) {
        return QByteArray(name) + '=' + QUrl::toPercentEncoding(value) + '&';
    };
    QByteArray body;
    body += field("OS", SystemUtils::operatingSystem());
    body += field("PROCESSOR", SystemUtils::cpuType());
    body += field("THREADS", QString::number(SystemUtils::numberOfThreads()));
    body += field("MEMORY", QString::number(SystemUtils::totalMemorySize()));
    body += field("RESOLUTION", primaryScreenResolution());
    body += field("ZARVO2D_VERSION", QCoreApplication::applicationVersion());
    body += field("ZARVO2D_ARCH", version64bit() ? "64 bit" : "32 bit");
    body += field("ZARVO2D_SOLVER", m_solver ? "1" : "0");
    return body;
}

void CheckVersion::run(bool quiet)
{
    m_quiet = quiet;
    if (m_address.isEmpty()) {
        // Asked for, the check says why it cannot answer instead of staying silent.
        if (!quiet)
            showNotice(tr("No version service is set up (setting \"%1\"), so nothing was "
                          "asked.")
                           .arg(CheckVersionSettings::address));
        return;
    }
    if (!isAllowedAddress(m_address)) {
        qDebug() << "Version check refused: the service address" << m_address.toString()
                 << "is not an https address.";
        if (!quiet)
            showNotice(tr("The version service \"%1\" is refused: only https addresses are "
                          "asked.")
                           .arg(m_address.toString()));
        return;
    }

    QNetworkRequest request(m_address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    request.setTransferTimeout(transfer_timeout_ms);

    m_networkReply = networkManager()->post(request, requestBody());
    connect(m_networkReply, &QNetworkReply::errorOccurred, this, &CheckVersion::handleError);
}

void CheckVersion::downloadFinished(QNetworkReply* networkReply)
{
    networkReply->deleteLater();
    if (networkReply == m_networkReply)
        m_networkReply = nullptr;

    // A failed transfer has been reported by handleError.
    if (networkReply->error() != QNetworkReply::NoError)
        return;
    const QString text = QString::fromUtf8(networkReply->read(max_reply_size)).trimmed();
    VersionNumber replied;
    if (!parseVersion(text, replyPattern(), replied)) {
        qDebug() << text;
        if (!m_quiet)
            showNotice(tr("The version service gave no version number."));
        return;
    }
    const QString newVersion = replyPattern().match(text).captured(0);

    VersionNumber running;
    parseVersion(versionString(), runningPattern(), running);

    if (running < replied)
        showNewVersion(newVersion);
    else if (!m_quiet)
        showActualVersion();
}

void CheckVersion::handleError(QNetworkReply::NetworkError error)
{
    qDebug() << "An error ocurred (code #" << static_cast<int>(error) << ").";
    if (!m_quiet)
        showNotice(tr("The version service could not be reached: %1")
                       .arg(m_networkReply ? m_networkReply->errorString()
                                           : tr("error %1").arg(static_cast<int>(error))));
}

void CheckVersion::showNotice(const QString& reason) const
{
    // The reason may hold an address from the settings: text, never markup.
    showInformation(tr("Check version"),
                    reason.toHtmlEscaped() + "<br/><br/>" +
                        tr("This is version %1.").arg(versionString()).toHtmlEscaped());
}

void CheckVersion::showNewVersion(const QString& newVersion) const
{
    const QString downloadPage =
        QSettings().value(CheckVersionSettings::downloadPage).toString().toHtmlEscaped();

    QString text = tr("<b>New version available.</b><br/><br/>Actual version: %1<br/>"
                      "New version: %2<br/><br/>")
                       .arg(versionString().toHtmlEscaped(), newVersion.toHtmlEscaped());
    if (!downloadPage.isEmpty())
        text += tr("URL: ") + QString("<a href=\"%1\">%1</a>").arg(downloadPage);
    showInformation(tr("New version"), text);
}

void CheckVersion::showActualVersion() const
{
    showInformation(tr("New version"), tr("You are using actual version."));
}

void checkForNewVersion(bool quiet, bool solver)
{
    const QSettings settings;
    // One check object for the process, on the GUI thread; the application deletes it last.
    static QPointer<CheckVersion> checkVersion;
    if (!checkVersion) {
        const QUrl address(settings.value(CheckVersionSettings::address).toString());
        checkVersion = new CheckVersion(address, solver);
        checkVersion->setParent(QCoreApplication::instance());
    }
    // The machine's data leaves without being asked for only where the user allowed it.
    if (quiet && !settings.value(CheckVersionSettings::checkAtStart, false).toBool())
        return;
    checkVersion->run(quiet);
}
