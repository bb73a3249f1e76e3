/*
 * Keeps two independent sets of dump settings, one for the matrix and one for the right-hand side,
 * and applies them when a solver hands over an object. The setters only store values; the process
 * methods check the pointer and the switch, pick a file name and pass the rest to the object's own
 * export_to_file(). Settings therefore have to be in place before the process call they are meant
 * for.
 */
#include "common/algebra/matrix_rhs_output.h"

#include "common/algebra/matrix.h"
#include "common/algebra/vector.h"

namespace Vosmek::Algebra::Mixins
{

namespace
{

/// The file name of one iteration's dump, or an empty name when it is not dumped.
std::string iteration_filename(const std::string& filename, bool only_last, int limit,
                               int iteration)
{
    // This test comes first, so the iteration limit has no effect in this mode. Each dump reuses
    // the plain name, which leaves the latest one on disk without anyone knowing beforehand which
    // iteration is last.
    if (only_last)
        return filename;
    // The limit is inclusive: with the name "Matrix" and a limit of 3, iteration 3 gives
    // "Matrix_3", while iteration 4 falls through to the empty name.
    if (limit == -1 || limit >= iteration)
        return filename + "_" + std::to_string(iteration);
    return std::string();
}

} // namespace

template <typename Scalar> MatrixRhsOutput<Scalar>::MatrixRhsOutput() = default;

template <typename Scalar> MatrixRhsOutput<Scalar>::~MatrixRhsOutput() = default;

template <typename Scalar>
void MatrixRhsOutput<Scalar>::output_matrix(bool only_last, int iteration_limit)
{
    // No method of this class switches the dump off again. A repeated call replaces both settings,
    // so arguments left out go back to false and -1.
    matrix_output_on = true;
    matrix_only_last = only_last;
    matrix_iteration_limit = iteration_limit;
}

template <typename Scalar>
void MatrixRhsOutput<Scalar>::output_rhs(bool only_last, int iteration_limit)
{
    rhs_output_on = true;
    rhs_only_last = only_last;
    rhs_iteration_limit = iteration_limit;
}

template <typename Scalar>
void MatrixRhsOutput<Scalar>::set_matrix_export_format(MatrixExportFormat format)
{
    matrix_format = format;
}

template <typename Scalar>
void MatrixRhsOutput<Scalar>::set_matrix_number_format(const std::string& number_format)
{
    matrix_number_format = number_format;
}

template <typename Scalar>
void MatrixRhsOutput<Scalar>::set_matrix_filename(const std::string& filename)
{
    matrix_filename = filename;
}

template <typename Scalar>
void MatrixRhsOutput<Scalar>::set_matrix_varname(const std::string& varname)
{
    matrix_varname = varname;
}

template <typename Scalar>
void MatrixRhsOutput<Scalar>::set_rhs_export_format(MatrixExportFormat format)
{
    rhs_format = format;
}

template <typename Scalar>
void MatrixRhsOutput<Scalar>::set_rhs_number_format(const std::string& number_format)
{
    rhs_number_format = number_format;
}

template <typename Scalar>
void MatrixRhsOutput<Scalar>::set_rhs_filename(const std::string& filename)
{
    rhs_filename = filename;
}

template <typename Scalar> void MatrixRhsOutput<Scalar>::set_rhs_varname(const std::string& varname)
{
    rhs_varname = varname;
}

template <typename Scalar>
void MatrixRhsOutput<Scalar>::process_matrix_output(const Matrix<Scalar>* matrix) const
{
    // Without an iteration number, neither the only-last flag nor the limit is consulted.
    if (matrix != nullptr && matrix_output_on)
        matrix->export_to_file(matrix_filename, matrix_varname, matrix_format,
                               matrix_number_format);
}

template <typename Scalar>
void MatrixRhsOutput<Scalar>::process_matrix_output(const Matrix<Scalar>* matrix,
                                                    int iteration) const
{
    if (matrix == nullptr || !matrix_output_on)
        return;
    const std::string filename =
        iteration_filename(matrix_filename, matrix_only_last, matrix_iteration_limit, iteration);
    // An empty name is the helper's signal that this iteration is above the limit.
    if (!filename.empty())
        matrix->export_to_file(filename, matrix_varname, matrix_format, matrix_number_format);
}

template <typename Scalar>
void MatrixRhsOutput<Scalar>::process_vector_output(const Vector<Scalar>* rhs) const
{
    if (rhs != nullptr && rhs_output_on)
        rhs->export_to_file(rhs_filename, rhs_varname, rhs_format, rhs_number_format);
}

template <typename Scalar>
void MatrixRhsOutput<Scalar>::process_vector_output(const Vector<Scalar>* rhs, int iteration) const
{
    if (rhs == nullptr || !rhs_output_on)
        return;
    const std::string filename =
        iteration_filename(rhs_filename, rhs_only_last, rhs_iteration_limit, iteration);
    if (!filename.empty())
        rhs->export_to_file(filename, rhs_varname, rhs_format, rhs_number_format);
}

// The member bodies are visible in this file only, so another Scalar type needs its own
// instantiation here to link.
template class MatrixRhsOutput<double>;

} // namespace Vosmek::Algebra::Mixins
