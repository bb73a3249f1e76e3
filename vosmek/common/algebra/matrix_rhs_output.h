#pragma once

#include "common/algebra/matrix_export_format.h"

#include <string>

namespace Vosmek::Algebra
{
template <typename Scalar> class Matrix;
template <typename Scalar> class Vector;
} // namespace Vosmek::Algebra

namespace Vosmek::Algebra::Mixins
{

/// Decides when a solver writes its matrix and right-hand side to files, and how. Both dumps
/// are off until output_matrix() or output_rhs() switches them on.
template <typename Scalar> class MatrixRhsOutput
{
public:
    MatrixRhsOutput();
    virtual ~MatrixRhsOutput();

    /// Switches matrix dumps on.
    /// @param only_last every dump overwrites the file under the plain name.
    /// @param iteration_limit iterations above it are not dumped; -1: no limit.
    void output_matrix(bool only_last = false, int iteration_limit = -1);
    /// Switches right-hand-side dumps on; the parameters as in output_matrix().
    void output_rhs(bool only_last = false, int iteration_limit = -1);

    void set_matrix_export_format(MatrixExportFormat format);
    /// @param number_format printf conversion of one double, for the text formats.
    void set_matrix_number_format(const std::string& number_format);
    void set_matrix_filename(const std::string& filename);
    /// @param varname the variable's name in MAT files.
    void set_matrix_varname(const std::string& varname);
    void set_rhs_export_format(MatrixExportFormat format);
    void set_rhs_number_format(const std::string& number_format);
    void set_rhs_filename(const std::string& filename);
    void set_rhs_varname(const std::string& varname);

    /// Writes the matrix under the plain file name when it exists and matrix output is on.
    void process_matrix_output(const Matrix<Scalar>* matrix) const;
    /// Writes the matrix of an iteration when it exists and matrix output is on: under the
    /// plain file name when only the last is wanted, otherwise under "<name>_<iteration>" unless
    /// the iteration is above the limit.
    void process_matrix_output(const Matrix<Scalar>* matrix, int iteration) const;
    /// process_matrix_output() for the right-hand side.
    void process_vector_output(const Vector<Scalar>* rhs) const;
    void process_vector_output(const Vector<Scalar>* rhs, int iteration) const;

protected:
    bool matrix_output_on = false;
    bool matrix_only_last = false;
    int matrix_iteration_limit = -1;
    std::string matrix_filename = "Matrix";
    std::string matrix_varname = "A";
    MatrixExportFormat matrix_format = FormatPlainAscii;
    std::string matrix_number_format = "%lf";

    bool rhs_output_on = false;
    bool rhs_only_last = false;
    int rhs_iteration_limit = -1;
    std::string rhs_filename = "Rhs";
    std::string rhs_varname = "b";
    MatrixExportFormat rhs_format = FormatPlainAscii;
    std::string rhs_number_format = "%lf";
};

} // namespace Vosmek::Algebra::Mixins
