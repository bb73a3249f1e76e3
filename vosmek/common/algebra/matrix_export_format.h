#pragma once

namespace Vosmek::Algebra
{

/// File formats of matrices and vectors. The values are stored in settings and passed between
/// programs, so they never change.
enum MatrixExportFormat {
    /// One text line per stored entry; vectors can be read back, matrices cannot.
    FormatPlainAscii = 1,
    /// One BSON document; the exchange format of the separate solver program.
    FormatBson = 2,
    /// Matrix Market coordinate text; written only.
    FormatMatrixMarket = 3,
    /// MATLAB MAT version 5, zlib-compressed.
    FormatMatlabMat = 4
};

} // namespace Vosmek::Algebra
