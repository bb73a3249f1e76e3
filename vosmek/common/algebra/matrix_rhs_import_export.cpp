/*
 * Supplies the fallback for reading a matrix or vector from a file: it throws whatever the
 * arguments, so a kind that supports reading must override it.
 */
#include "common/algebra/matrix_rhs_import_export.h"

#include "common/exceptions.h"

namespace Vosmek::Algebra::Mixins
{

template <typename Scalar>
void MatrixRhsImportExport<Scalar>::import_from_file(const std::string&, const std::string&,
                                                     MatrixExportFormat)
{
    throw Exceptions::MethodNotOverridenException(
        "MatrixRhsImportExport<Scalar>::import_from_file");
}

template class MatrixRhsImportExport<double>;

} // namespace Vosmek::Algebra::Mixins
