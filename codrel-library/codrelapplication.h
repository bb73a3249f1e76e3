#pragma once

#include "util/singleapp/singleapplication.h"

/// The application object of the Python IDE: one instance per program file (a second start hands
/// its arguments over, see SingleApplication), the icon "codrel", the version of the build, the
/// maker's domain as organisation name and domain and "Codrel" as application name (which decide
/// where the settings are kept), UTF-8 as the locale's codec and English (United States) as the
/// default locale.
class CodrelApplication : public SingleApplication
{
    Q_OBJECT

public:
    CodrelApplication(int& argc, char** argv);
};
