#include "util/zarvo_application.h"

#include "codrel/scriptengineremote.h"
#include "common/exceptions.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/util.h"

#include <QFont>
#include <QFontDatabase>
#include <QLocale>
#include <QTextCodec>
#include <clocale>
#include <exception>

namespace
{

bool s_fontDeferred = false;
// The application's font is the provisional one, until the main window settles it.
bool s_fontProvisional = false;

} // namespace

ZarvoApplication::ZarvoApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // Numbers in files and scripts use the C locale whatever the user's locale is.
    std::setlocale(LC_NUMERIC, "C");

    setWindowIcon(icon("zarvo2d"));
    setApplicationVersion(versionString());
    setOrganizationName(zarvoOrganisationDomain);
    setOrganizationDomain(zarvoOrganisationDomain);
    setApplicationName("Zarvo2D-3");

    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    // The platform's default font is found by fontconfig, which first reads its configuration
    // and the font caches: a few milliseconds of a script's start, spent by the first action the
    // singleton makes. Without a display a script may never make the window that shows text.
    const QString platform = platformName();
    if (s_fontDeferred && (platform == "offscreen" || platform == "minimal")) {
        setFont(QFont(QStringLiteral("Sans Serif")));
        s_fontProvisional = true;
    }

    Zarvo2D::createSingleton();
}

void ZarvoApplication::setFontDeferred(bool deferred)
{
    s_fontDeferred = deferred;
}

void ZarvoApplication::settleFont()
{
    if (!s_fontProvisional)
        return;
    s_fontProvisional = false;
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
}

bool ZarvoApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Vosmek::Exceptions::Exception& e) {
        qCritical("Vosmek exception thrown: %s", e.what());
    } catch (const std::exception& e) {
        qCritical("Exception thrown: %s", e.what());
    } catch (const ZarvoException& e) {
        qCritical("Exception thrown: %s", qPrintable(e.toString()));
    } catch (...) {
        qCritical("Unknown exception thrown");
    }
    return false;
}

void ZarvoApplication::runRemoteServer()
{
    // Kept to the end of the process; the application object lives as long.
    new ScriptEngineRemote(this);
}
