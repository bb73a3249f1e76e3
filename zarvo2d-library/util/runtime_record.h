#pragma once

#include "util/enums.h"

#include <QList>
#include <QString>

/// The run-time record "runtime.xml" of the solution store: one entry per stored field solution
/// with its key, the numbers that the solver reported and the names of its files in the cache
/// directory. The store builds the entries from its run-time details, writes them after every
/// change (within a solve once, at its end) and reads them back to find solutions already on
/// disk.
namespace RunTimeRecord
{

/// The file names of one solution component, without their directory.
struct FileNames {
    QString mesh;
    QString space;
    QString solution;

    bool operator==(const FileNames& other) const
    {
        return mesh == other.mesh && space == other.space && solution == other.solution;
    }
};

/// One stored field solution.
struct Entry {
    QString fieldId;
    int timeStep = 0;
    int adaptivityStep = 0;
    SolutionMode solutionType = SolutionMode_Normal;
    double timeStepLength = 0.0;
    double adaptivityError = 0.0;
    int dofs = 0;
    int jacobianCalculations = 0;
    /// One per component, in component order.
    QList<FileNames> files;
    /// Written in single precision; never read back.
    QList<double> newtonResiduals;
    QList<double> newtonDampingCoefficients;
};

/// The record's name in the given cache directory: "<dir>/runtime.xml".
QString fileName(const QString& cacheDirectory);

/// Writes the entries in their order, all optional numbers and all lists included; the file is
/// replaced whole.
/// @return false after writing the reason to the standard error stream (the bindings' printed
/// form, or the file that could not be written); an earlier record is then kept as it was
bool write(const QString& fileName, const QList<Entry>& entries);

/// Reads the entries in document order. File positions give the component indices; the names of
/// files are reduced to plain file names in the cache directory (no folders, no "." or ".."). A
/// missing optional number reads as 0; residuals and damping coefficients stay empty; a solution
/// type that is not "reference" is normal.
/// @return false after writing the bindings' printed form (or why the file cannot be read) to
/// the standard error stream; nothing is added to entries then
bool read(const QString& fileName, QList<Entry>* entries);

} // namespace RunTimeRecord
