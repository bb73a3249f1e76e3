#pragma once

#include <QMap>
#include <QString>

namespace Module
{

/// The definition files of the data directory's resources/modules that cannot be read (they do
/// not parse, or hold no field): file path to the reader's message. Module::availableModules
/// leaves them out, so that one broken file costs its field, not the program.
/// @param dataDir the data directory; datadir() when empty
QMap<QString, QString> brokenModuleFiles(const QString& dataDir = QString());

} // namespace Module
