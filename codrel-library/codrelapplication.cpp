/*
 * Sets the application's identity and text defaults in the constructor, so code that runs after it
 * finds them in place.
 */
#include "codrelapplication.h"

#include "util/gui_utils.h"
#include "util/util.h"

#include <QLocale>
#include <QTextCodec>

CodrelApplication::CodrelApplication(int& argc, char** argv) : SingleApplication(argc, argv)
{
    setWindowIcon(icon("codrel"));
    setApplicationVersion(versionString());
    // The :: selects the free function; inside this class the plain name would find
    // QCoreApplication's static member.
    setOrganizationName(::organizationDomain());
    setOrganizationDomain(::organizationDomain());
    setApplicationName("Codrel");
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}
