#pragma once

#include "common/algebra/matrix_export_format.h"

#include <string>
#include <vector>

/// Readers and writers of the matrix and vector file formats, shared by every matrix and vector
/// kind. Matrices always travel in compressed-column form.
namespace Vosmek::Algebra::MatrixFiles
{

/// A borrowed compressed-column matrix: Ap has size + 1 offsets, Ai and Ax have Ap[size]
/// entries.
struct ColumnsView {
    unsigned int size;
    const int* Ap;
    const int* Ai;
    const double* Ax;
};

/// A compressed-column matrix read from a file; its structure has been checked (offsets
/// ascending from 0 to the entry count, row indices in range and strictly ascending within each
/// column).
struct ColumnsData {
    unsigned int size = 0;
    std::vector<int> Ap{0};
    std::vector<int> Ai;
    std::vector<double> Ax;
};

/// Throws unless number_format is a printf conversion for one double ("%lf", "%.17g", ...),
/// with any text around it and "%%" allowed.
void check_number_format(const std::string& number_format);

/// Writes a matrix; a format outside the four writes nothing.
/// @throws Exceptions::IOException (write) when the file cannot be written.
void write_matrix(const ColumnsView& matrix, const std::string& filename,
                  const std::string& var_name, MatrixExportFormat format,
                  const std::string& number_format);

/// Reads a matrix in FormatBson or FormatMatlabMat.
/// @throws Exceptions::IOException (read) when the file or the variable cannot be read.
/// @throws Exceptions::Exception when the contents are not a valid square sparse matrix.
ColumnsData read_matrix(const std::string& filename, const std::string& var_name,
                        MatrixExportFormat format);

/// Writes a vector of size entries; a format outside the four writes nothing.
/// @throws Exceptions::IOException (write) when the file cannot be written.
void write_vector(const double* v, unsigned int size, const std::string& filename,
                  const std::string& var_name, MatrixExportFormat format,
                  const std::string& number_format);

/// Reads a vector in FormatPlainAscii, FormatBson or FormatMatlabMat.
/// @throws Exceptions::IOException (read) when the file or the variable cannot be read.
/// @throws Exceptions::Exception when the contents are not a vector of numbers.
std::vector<double> read_vector(const std::string& filename, const std::string& var_name,
                                MatrixExportFormat format);

} // namespace Vosmek::Algebra::MatrixFiles
