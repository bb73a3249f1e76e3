#pragma once

#include <QLibrary>
#include <QString>
#include <QtGlobal>

/// The path of a module (a library loaded when first needed) of the given file name that lies
/// beside the main library, in the build tree as in an installation; empty when the main
/// library's own path is unknown.
QString moduleBesideLibrary(const QString& moduleFileName);

/// The function table that a module beside the main library hands out from its entry of the
/// given name. The program stops with the loader's reason where the module, its entry or a table
/// of this version is missing, as it would for a library it links.
template <typename Table>
const Table* moduleFunctionTable(const QString& moduleFileName, const char* entryName,
                                 const char* moduleName)
{
    QLibrary library(moduleBesideLibrary(moduleFileName));
    using Entry = const Table* (*)();
    auto entry = reinterpret_cast<Entry>(library.resolve(entryName));
    const Table* found = entry ? entry() : nullptr;
    if (!found || found->version != Table::currentVersion)
        qFatal("The %s library cannot be loaded: %s", moduleName,
               qPrintable(library.errorString()));
    return found;
}
