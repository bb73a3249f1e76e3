#pragma once

#include <QString>

/// The path of a module (a library loaded when first needed) of the given file name that lies
/// beside the main library, in the build tree as in an installation; empty when the main
/// library's own path is unknown.
QString moduleBesideLibrary(const QString& moduleFileName);
