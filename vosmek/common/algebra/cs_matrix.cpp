#include "common/algebra/cs_matrix.h"

#include "common/algebra/matrix_files.h"
#include "common/exceptions.h"
#include "common/memory.h"

#include <algorithm>
#include <vector>

namespace Vosmek::Algebra
{

namespace
{

/// The same matrix with outer and inner index exchanged, in O(nnz + n): a counting sort by the
/// old inner index. Scanning the old outer indices in ascending order leaves the new inner
/// indices ascending within each new outer index.
template <typename Scalar>
void transpose_arrays(unsigned int n, const int* Ap, const int* Ai, const Scalar* Ax,
                      std::vector<int>& tAp, std::vector<int>& tAi, std::vector<Scalar>& tAx)
{
    const int nnz = Ap[n];
    tAp.assign(n + 1, 0);
    for (int p = 0; p < nnz; p++)
        tAp[Ai[p] + 1]++;
    for (unsigned int k = 0; k < n; k++)
        tAp[k + 1] += tAp[k];
    tAi.resize(nnz);
    tAx.resize(nnz);
    std::vector<int> next(tAp.begin(), tAp.end() - 1);
    for (unsigned int k = 0; k < n; k++)
        for (int p = Ap[k]; p < Ap[k + 1]; p++) {
            const int q = next[Ai[p]]++;
            tAi[q] = static_cast<int>(k);
            tAx[q] = Ax[p];
        }
}

} // namespace

template <typename Scalar>
CSMatrix<Scalar>::CSMatrix(Orientation orientation) : orientation(orientation)
{
}

template <typename Scalar> CSMatrix<Scalar>::~CSMatrix()
{
    CSMatrix<Scalar>::free();
}

template <typename Scalar> void CSMatrix<Scalar>::alloc()
{
    free();
    const unsigned int n = this->size;
    Ap = malloc_with_check<int>(n + 1, this);
    try {
        this->take_compressed_pattern(Ap, [this](std::size_t count) {
            Ai = malloc_with_check<int>(count, this);
            return Ai;
        });
    } catch (...) {
        // No half-built structure stays behind.
        free();
        throw;
    }
    nnz = Ap[n];
    alloc_values();
}

template <typename Scalar> void CSMatrix<Scalar>::alloc_values()
{
    delete[] Ax;
    Ax = nullptr;
    Ax = calloc_with_check<Scalar>(nnz, this);
}

template <typename Scalar> void CSMatrix<Scalar>::free()
{
    delete[] Ap;
    delete[] Ai;
    delete[] Ax;
    Ap = nullptr;
    Ai = nullptr;
    Ax = nullptr;
    nnz = 0;
}

template <typename Scalar> Scalar* CSMatrix<Scalar>::value_array() const
{
    return Ax;
}

template <typename Scalar>
void CSMatrix<Scalar>::to_inner_outer(unsigned int row, unsigned int col, unsigned int& inner,
                                      unsigned int& outer) const
{
    if (orientation == Orientation::Columns) {
        inner = row;
        outer = col;
    } else {
        inner = col;
        outer = row;
    }
}

template <typename Scalar>
int CSMatrix<Scalar>::find_position(unsigned int inner, unsigned int outer) const
{
    if (Ap == nullptr || outer >= this->size)
        return -1;
    int low = Ap[outer];
    int high = Ap[outer + 1] - 1;
    const int target = static_cast<int>(inner);
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        if (Ai[mid] == target)
            return mid;
        if (Ai[mid] < target)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return -1;
}

template <typename Scalar> Scalar CSMatrix<Scalar>::get(unsigned int m, unsigned int n) const
{
    unsigned int inner, outer;
    to_inner_outer(m, n, inner, outer);
    const int position = find_position(inner, outer);
    return position < 0 ? Scalar(0) : value_array()[position];
}

template <typename Scalar> void CSMatrix<Scalar>::add(unsigned int m, unsigned int n, Scalar v)
{
    if (v == Scalar(0))
        return;
    unsigned int inner, outer;
    to_inner_outer(m, n, inner, outer);
    const int position = find_position(inner, outer);
    if (position < 0) {
        this->info("CSMatrix<Scalar>::add(): i = %d, j = %d.", inner, outer);
        throw Exceptions::Exception("Sparse matrix entry not found: [%i, %i]", inner, outer);
    }
    Scalar* values = value_array();
    if (!this->concurrent_additions) {
        values[position] += v;
        return;
    }
#pragma omp atomic
    values[position] += v;
}

template <typename Scalar>
void CSMatrix<Scalar>::add_dense_block(unsigned int m, unsigned int n, const Scalar* block,
                                       const int* rows, const int* cols, int stride)
{
    // Rows are the inner index of a column-oriented matrix, columns that of a row-oriented one.
    const bool by_columns = orientation == Orientation::Columns;
    const unsigned int inner_count = by_columns ? m : n;
    const unsigned int outer_count = by_columns ? n : m;
    const int* inner_index = by_columns ? rows : cols;
    const int* outer_index = by_columns ? cols : rows;
    const std::size_t inner_step = by_columns ? stride : 1;
    const std::size_t outer_step = by_columns ? 1 : stride;

    // The block's free inner indices in ascending order, so that one pass over the stored inner
    // indices of an outer index finds them all.
    constexpr unsigned int max_sorted = 512;
    if (inner_count > max_sorted || Ap == nullptr) {
        Matrix<Scalar>::add_dense_block(m, n, block, rows, cols, stride);
        return;
    }
    unsigned int sorted[max_sorted];
    unsigned int free_count = 0;
    for (unsigned int a = 0; a < inner_count; a++) {
        if (inner_index[a] < 0)
            continue;
        unsigned int k = free_count++;
        for (; k > 0 && inner_index[sorted[k - 1]] > inner_index[a]; k--)
            sorted[k] = sorted[k - 1];
        sorted[k] = a;
    }

    Scalar* values = value_array();
    for (unsigned int b = 0; b < outer_count; b++) {
        const int outer = outer_index[b];
        if (outer < 0)
            continue;
        if (static_cast<unsigned int>(outer) >= this->size)
            throw Exceptions::Exception("Sparse matrix entry not found: [%i, %i]",
                                        free_count > 0 ? inner_index[sorted[0]] : -1, outer);
        int position = Ap[outer];
        const int end = Ap[outer + 1];
        for (unsigned int k = 0; k < free_count; k++) {
            const unsigned int a = sorted[k];
            const int inner = inner_index[a];
            while (position < end && Ai[position] < inner)
                position++;
            if (position == end || Ai[position] != inner)
                throw Exceptions::Exception("Sparse matrix entry not found: [%i, %i]", inner,
                                            outer);
            const Scalar v = block[a * inner_step + b * outer_step];
            if (v == Scalar(0))
                continue;
            if (this->concurrent_additions) {
#pragma omp atomic
                values[position] += v;
            } else {
                values[position] += v;
            }
        }
    }
}

template <typename Scalar> void CSMatrix<Scalar>::zero()
{
    Scalar* values = value_array();
    if (values != nullptr)
        std::fill(values, values + nnz, Scalar(0));
}

template <typename Scalar> void CSMatrix<Scalar>::set_row_zero(unsigned int n)
{
    Scalar* values = value_array();
    if (Ap != nullptr && n < this->size)
        std::fill(values + Ap[n], values + Ap[n + 1], Scalar(0));
}

template <typename Scalar> void CSMatrix<Scalar>::multiply_with_Scalar(Scalar value)
{
    Scalar* values = value_array();
    for (unsigned int k = 0; k < nnz; k++)
        values[k] *= value;
}

template <typename Scalar>
void CSMatrix<Scalar>::add_as_block(unsigned int i, unsigned int j, const SparseMatrix<Scalar>* mat)
{
    const auto* other = dynamic_cast<const CSMatrix<Scalar>*>(mat);
    if (other == nullptr) {
        SparseMatrix<Scalar>::add_as_block(i, j, mat);
        return;
    }
    const unsigned long long n = other->get_size();
    if (this->size < i + n || this->size < j + n)
        throw Exceptions::Exception(
            "Incompatible matrix sizes in SparseMatrix<Scalar>::add_as_block()");
    if (other->Ap == nullptr)
        return;
    const Scalar* values = other->value_array();
    for (unsigned int k = 0; k < n; k++)
        for (int p = other->Ap[k]; p < other->Ap[k + 1]; p++) {
            // The block goes in as it stands: the other's (inner, outer) is (row, column) only
            // when it stores columns.
            const unsigned int row = other->is_row_oriented() ? k : other->Ai[p];
            const unsigned int col = other->is_row_oriented() ? other->Ai[p] : k;
            add(i + row, j + col, values[p]);
        }
}

template <typename Scalar> unsigned int CSMatrix<Scalar>::get_nnz() const
{
    return nnz;
}

template <typename Scalar> double CSMatrix<Scalar>::fill_ratio() const
{
    if (this->size == 0)
        return 0.0;
    return static_cast<double>(nnz) / (static_cast<double>(this->size) * this->size);
}

template <typename Scalar>
void CSMatrix<Scalar>::create_from_arrays(unsigned int size, unsigned int nnz, const int* ap,
                                          const int* ai, const Scalar* ax)
{
    free();
    this->size = size;
    this->nnz = nnz;
    Ap = malloc_with_check<int>(size + 1, this);
    std::copy(ap, ap + size + 1, Ap);
    Ai = malloc_with_check<int>(nnz, this);
    std::copy(ai, ai + nnz, Ai);
    alloc_values();
    std::copy(ax, ax + nnz, value_array());
}

template <typename Scalar> void CSMatrix<Scalar>::switch_orientation()
{
    if (Ap == nullptr)
        return;
    Scalar* values = value_array();
    std::vector<int> tAp, tAi;
    std::vector<Scalar> tAx;
    transpose_arrays(this->size, Ap, Ai, values, tAp, tAi, tAx);
    std::copy(tAp.begin(), tAp.end(), Ap);
    std::copy(tAi.begin(), tAi.end(), Ai);
    std::copy(tAx.begin(), tAx.end(), values);
}

template <typename Scalar>
void CSMatrix<Scalar>::export_to_file(const std::string& filename, const std::string& var_name,
                                      MatrixExportFormat format,
                                      const std::string& number_format) const
{
    const unsigned int n = this->size;
    std::vector<int> tAp, tAi;
    std::vector<Scalar> tAx;
    MatrixFiles::ColumnsView view{n, Ap, Ai, value_array()};
    if (Ap == nullptr) {
        // Not allocated yet: a matrix without entries.
        tAp.assign(n + 1, 0);
        view = {n, tAp.data(), nullptr, nullptr};
    } else if (is_row_oriented()) {
        // Files hold columns; a transposed copy leaves this matrix untouched.
        transpose_arrays(n, Ap, Ai, value_array(), tAp, tAi, tAx);
        view = {n, tAp.data(), tAi.data(), tAx.data()};
    }
    MatrixFiles::write_matrix(view, filename, var_name, format, number_format);
}

template <typename Scalar>
void CSMatrix<Scalar>::import_from_file(const std::string& filename, const std::string& var_name,
                                        MatrixExportFormat format)
{
    switch (format) {
    case FormatPlainAscii:
        throw Exceptions::MethodNotOverridenException(
            "CSMatrix<Scalar>::import_from_file - Simple format");
    case FormatMatrixMarket:
        throw Exceptions::MethodNotOverridenException(
            "CSMatrix<Scalar>::import_from_file - Matrix Market");
    case FormatBson:
    case FormatMatlabMat: {
        const MatrixFiles::ColumnsData data = MatrixFiles::read_matrix(filename, var_name, format);
        free();
        create_from_arrays(data.size, static_cast<unsigned int>(data.Ai.size()), data.Ap.data(),
                           data.Ai.data(), data.Ax.data());
        if (is_row_oriented())
            switch_orientation();
        break;
    }
    }
}

template class CSMatrix<double>;

} // namespace Vosmek::Algebra
