#pragma once

#include "common/algebra/matrix_export_format.h"

#include <string>

namespace Vosmek::Algebra::Mixins
{

/// Writing a matrix or vector to a file and reading it back (secondary base of every matrix and
/// vector).
template <typename Scalar> class MatrixRhsImportExport
{
public:
    virtual ~MatrixRhsImportExport() = default;

    /// Writes the object in the given format. The object does not change.
    /// @param filename file to create or overwrite.
    /// @param var_name name of the variable; used by FormatMatlabMat only.
    /// @param format any other value than the four formats writes nothing.
    /// @param number_format printf conversion for one double (for example "%lf" or "%.17g");
    ///        used by FormatPlainAscii and FormatMatrixMarket only.
    /// @throws Exceptions::IOException (write) when the file cannot be written.
    virtual void export_to_file(const std::string& filename, const std::string& var_name,
                                MatrixExportFormat format,
                                const std::string& number_format = "%lf") const = 0;

    /// Replaces the object's contents by those of the file. On failure the object keeps its
    /// contents.
    /// @throws Exceptions::IOException (read) when the file or the variable cannot be read.
    /// @throws Exceptions::MethodNotOverridenException in this base version.
    virtual void import_from_file(const std::string& filename, const std::string& var_name,
                                  MatrixExportFormat format);
};

} // namespace Vosmek::Algebra::Mixins
