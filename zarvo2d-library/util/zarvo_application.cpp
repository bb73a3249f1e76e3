#include "util/zarvo_application.h"

#include "codrel/scriptengineremote.h"
#include "common/exceptions.h"
#include "util/global.h"
#include "util/gui_utils.h"
#include "util/util.h"

#include <QLocale>
#include <QTextCodec>
#include <clocale>
#include <exception>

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

    Zarvo2D::createSingleton();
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
