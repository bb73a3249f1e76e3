/*
 * Gives row storage its pattern announcement, product and copy. The pattern calls pass the row
 * first, as the outer index, to the base class. The product forms its row sums in one lambda,
 * which covers all rows on the calling thread or, for large matrices, parts that a team of threads
 * takes from a shared counter.
 */
#include "common/algebra/csr_matrix.h"

#include "common/api.h"
#include "common/memory.h"
#include "common/parallel_team.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace Vosmek::Algebra
{

template <typename Scalar>
CSRMatrix<Scalar>::CSRMatrix() : CSMatrix<Scalar>(CSMatrix<Scalar>::Orientation::Rows)
{
}

template <typename Scalar> CSRMatrix<Scalar>::~CSRMatrix() = default;

template <typename Scalar> void CSRMatrix<Scalar>::pattern_add(unsigned int row, unsigned int col)
{
    this->pattern_add_outer_inner(row, col);
}

template <typename Scalar>
void CSRMatrix<Scalar>::pattern_add_block(const int* rows, unsigned int nr, const int* cols,
                                          unsigned int nc)
{
    this->pattern_add_block_outer_inner(rows, nr, cols, nc);
}

template <typename Scalar>
void CSRMatrix<Scalar>::multiply_vector(const Scalar* vector, Scalar*& result,
                                        bool vector_out_initialized) const
{
    const unsigned int n = this->size;
    if (!vector_out_initialized)
        result = malloc_with_check<Scalar>(n);
    // A matrix without arrays counts as all zeros, so its product is 0.
    if (this->Ap == nullptr) {
        std::fill(result, result + n, Scalar(0));
        return;
    }
    const Scalar* values = this->value_array();
    const int* starts = this->Ap;
    const int* columns = this->Ai;
    Scalar* out = result;
    // A call writes out[row] for its own half-open range of rows and otherwise only reads, so
    // disjoint ranges need no locking.
    auto rows = [&](unsigned int first, unsigned int last) {
        for (unsigned int row = first; row < last; row++) {
            Scalar sum = 0;
            for (int p = starts[row]; p < starts[row + 1]; p++)
                sum += values[p] * vector[columns[p]];
            out[row] = sum;
        }
    };
    // Each row is summed by one thread in its order: the product is the same on any number of
    // threads. Some million products (a millisecond of one thread) repay waking the others; the
    // rows go in parts of about equal entries, four for each thread.
    constexpr std::size_t parallel_products = std::size_t(1) << 20;
    const std::size_t entries = this->get_nnz();
    const int team = team_size(entries, parallel_products,
                               VosmekCommonApi.get_integral_param_value(ThreadCount));
    if (team <= 1) {
        rows(0, n);
        return;
    }
    const unsigned int parts = 4 * static_cast<unsigned int>(team);
    std::vector<unsigned int> part_begin(parts + 1, n);
    // Part k starts at the first row whose offset reaches k shares: 4,000,000 entries and a team
    // of 2 give 8 parts of 500,000, so part 3 starts at the first offset of at least 1,500,000.
    // The closing element stays n, so the last part takes the remainder; one very long row can
    // leave parts empty.
    for (unsigned int k = 0; k < parts; k++)
        part_begin[k] = static_cast<unsigned int>(
            std::lower_bound(starts, starts + n, static_cast<int>(entries / parts * k)) - starts);
    std::atomic<unsigned int> next_part{0};
    run_team(team, [&](int) {
        // The atomic increment gives an index to one thread only, and a thread that finishes early
        // goes on with the next part.
        for (unsigned int k = next_part++; k < parts; k = next_part++)
            rows(part_begin[k], part_begin[k + 1]);
    });
}

template <typename Scalar>
std::unique_ptr<SparseMatrix<Scalar>> CSRMatrix<Scalar>::duplicate() const
{
    auto copy = std::make_unique<CSRMatrix<Scalar>>();
    if (this->Ap != nullptr)
        copy->create_from_arrays(this->size, this->nnz, this->Ap, this->Ai, this->value_array());
    else
        copy->size = this->size;
    return copy;
}

template class CSRMatrix<double>;

} // namespace Vosmek::Algebra
