#include "common/algebra/csc_matrix.h"
#include "common/algebra/csr_matrix.h"
#include "common/algebra/mumps_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/api.h"
#include "common/exceptions.h"
#include "common/parallel_team.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Vosmek::Algebra;
using Vosmek::Exceptions::Exception;

namespace
{

using Dense = std::vector<std::vector<double>>;
using Factory = std::function<std::unique_ptr<CSMatrix<double>>()>;

struct Kind {
    const char* name;
    Factory make;
};

const Kind kinds[] = {
    {"CSC", [] { return std::unique_ptr<CSMatrix<double>>(new CSCMatrix<double>()); }},
    {"CSR", [] { return std::unique_ptr<CSMatrix<double>>(new CSRMatrix<double>()); }},
    {"Mumps", [] { return std::unique_ptr<CSMatrix<double>>(new MumpsMatrix<double>()); }},
};

std::string kind_name(const ::testing::TestParamInfo<Kind>& info)
{
    return info.param.name;
}

/// A nonsymmetric matrix with about a third of its entries nonzero; small integers keep every
/// product and sum below exact.
Dense random_dense(unsigned int n, unsigned int seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> value(-9, 9);
    std::uniform_int_distribution<int> keep(0, 2);
    Dense a(n, std::vector<double>(n, 0.0));
    for (auto& row : a)
        for (auto& v : row)
            if (keep(gen) == 0)
                v = value(gen);
    for (unsigned int i = 0; i < n; i++)
        a[i][i] = 20 + i;
    return a;
}

/// Announces the nonzeros of a (and a few zero entries, which are stored too) and adds them.
void fill(CSMatrix<double>& m, const Dense& a)
{
    const unsigned int n = a.size();
    m.begin_pattern(n);
    for (unsigned int i = 0; i < n; i++)
        for (unsigned int j = 0; j < n; j++)
            if (a[i][j] != 0.0 || (i + 2 * j) % 7 == 0)
                m.pattern_add(i, j);
    m.alloc();
    for (unsigned int i = 0; i < n; i++)
        for (unsigned int j = 0; j < n; j++)
            if (a[i][j] != 0.0)
                m.add(i, j, a[i][j]);
}

void expect_equal(const SparseMatrix<double>& m, const Dense& a)
{
    for (unsigned int i = 0; i < a.size(); i++)
        for (unsigned int j = 0; j < a.size(); j++)
            EXPECT_EQ(m.get(i, j), a[i][j]) << "entry (" << i << ", " << j << ")";
}

/// The square block of an element: its unknowns (-1 for an eliminated one, repeats allowed) and
/// the values, row by row.
struct ElementBlock {
    std::vector<int> dofs;
    std::vector<double> values;
};

/// Builds the pattern of the blocks in `m` (size n), adds them from one thread and returns the
/// dense sum they make.
Dense add_element_blocks(SparseMatrix<double>& m, unsigned int n,
                         const std::vector<ElementBlock>& blocks)
{
    Dense expected(n, std::vector<double>(n, 0.0));
    m.begin_pattern(n);
    for (const ElementBlock& b : blocks)
        for (std::size_t i = 0; i < b.dofs.size(); i++)
            for (std::size_t j = 0; j < b.dofs.size(); j++)
                if (b.dofs[i] >= 0 && b.dofs[j] >= 0) {
                    m.pattern_add(b.dofs[i], b.dofs[j]);
                    expected[b.dofs[i]][b.dofs[j]] += b.values[i * b.dofs.size() + j];
                }
    m.alloc();
    m.set_concurrent_additions(false);
    for (const ElementBlock& b : blocks)
        m.add_dense_block(b.dofs.size(), b.dofs.size(), b.values.data(), b.dofs.data(),
                          b.dofs.data(), static_cast<int>(b.dofs.size()));
    return expected;
}

std::string message_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no exception)";
}

} // namespace

class EveryKind : public ::testing::TestWithParam<Kind>
{
};

TEST_P(EveryKind, StoresAndReadsTheEntriesOfADenseReference)
{
    const Dense a = random_dense(23, 1);
    auto m = GetParam().make();
    fill(*m, a);
    expect_equal(*m, a);
    EXPECT_EQ(m->get_size(), 23u);
    EXPECT_DOUBLE_EQ(m->fill_ratio(), m->get_nnz() / (23.0 * 23.0));
}

TEST_P(EveryKind, MultipliesByTheMatrixNotItsTranspose)
{
    const unsigned int n = 17;
    const Dense a = random_dense(n, 2);
    auto m = GetParam().make();
    fill(*m, a);
    std::vector<double> x(n);
    for (unsigned int j = 0; j < n; j++)
        x[j] = 1.0 + j * j;

    // On one thread and shared by several (each row summed in its order by one of them).
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        const int previous = Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount);
        Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads);
        const Vosmek::Testing::FullTeams full_teams;
        double* result = nullptr;
        m->multiply_vector(x.data(), result, /* vector_out_initialized = */ false);
        Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, previous);
        std::unique_ptr<double[]> owned(result);
        for (unsigned int i = 0; i < n; i++) {
            double expected = 0;
            for (unsigned int j = 0; j < n; j++)
                expected += a[i][j] * x[j];
            EXPECT_EQ(result[i], expected) << "row " << i;
        }
    }
}

TEST_P(EveryKind, DenseBlocksSkipEliminatedIndicesAndScalingReachesEveryValue)
{
    const unsigned int n = 6;
    auto m = GetParam().make();
    m->begin_pattern(n);
    for (unsigned int i = 0; i < n; i++)
        for (unsigned int j = 0; j < n; j++)
            m->pattern_add(i, j);
    m->alloc();

    // A 3 x 3 block with stride 4 whose middle row and last column are eliminated.
    const double block[12] = {1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};
    const int rows[3] = {4, -1, 0};
    const int cols[3] = {1, 5, -3};
    m->add_dense_block(3, 3, block, rows, cols, 4);
    m->add_to_diagonal(10);
    m->multiply_with_Scalar(-2);

    Dense expected(n, std::vector<double>(n, 0.0));
    expected[4][1] = 1;
    expected[4][5] = 2;
    expected[0][1] = 7;
    expected[0][5] = 8;
    for (unsigned int i = 0; i < n; i++)
        expected[i][i] += 10;
    for (auto& row : expected)
        for (auto& v : row)
            v *= -2;
    expect_equal(*m, expected);

    // Outer index 1 is column 1 for compressed columns and row 1 for compressed rows.
    m->set_row_zero(1);
    for (unsigned int k = 0; k < n; k++)
        if (m->is_row_oriented())
            expected[1][k] = 0;
        else
            expected[k][1] = 0;
    expect_equal(*m, expected);

    m->zero();
    expect_equal(*m, Dense(n, std::vector<double>(n, 0.0)));
}

// Element-like blocks into a sparse pattern: indices unsorted, repeated (a hanging vertex brings
// the DOFs of its constraining vertices once more) or eliminated, rows and columns of different
// lengths and a stride wider than the block; one thread with plain additions, then several
// threads at once with atomic ones. Small integers keep every sum exact.
TEST_P(EveryKind, DenseBlocksIntoASparsePatternFromOneThreadOrMany)
{
    const unsigned int n = 40;
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> index(-3, n - 1), value(-5, 5), count(1, 9);
    struct Block {
        std::vector<int> rows, cols;
        std::vector<double> values; // stride cols.size() + 2
    };
    std::vector<Block> blocks(200);
    for (Block& b : blocks) {
        b.rows.resize(count(gen));
        b.cols.resize(count(gen));
        for (int& r : b.rows)
            r = index(gen);
        for (int& c : b.cols)
            c = index(gen);
        b.values.resize(b.rows.size() * (b.cols.size() + 2));
        for (double& v : b.values)
            v = value(gen);
    }
    Dense expected(n, std::vector<double>(n, 0.0));
    auto m = GetParam().make();
    m->begin_pattern(n);
    for (const Block& b : blocks)
        for (std::size_t i = 0; i < b.rows.size(); i++)
            for (std::size_t j = 0; j < b.cols.size(); j++)
                if (b.rows[i] >= 0 && b.cols[j] >= 0) {
                    m->pattern_add(b.rows[i], b.cols[j]);
                    expected[b.rows[i]][b.cols[j]] += b.values[i * (b.cols.size() + 2) + j];
                }
    m->alloc();
    auto add = [&](const Block& b) {
        m->add_dense_block(b.rows.size(), b.cols.size(), b.values.data(), b.rows.data(),
                           b.cols.data(), static_cast<int>(b.cols.size() + 2));
    };

    m->set_concurrent_additions(false);
    for (const Block& b : blocks)
        add(b);
    m->set_concurrent_additions(true);
    expect_equal(*m, expected);

    m->zero();
    const int rounds = 8;
#pragma omp parallel for num_threads(8) schedule(dynamic)
    for (int k = 0; k < rounds * static_cast<int>(blocks.size()); k++)
        add(blocks[k % blocks.size()]);
    for (auto& row : expected)
        for (double& v : row)
            v *= rounds;
    expect_equal(*m, expected);
}

// An unknown that every element meets (a total current, say) has a row and a column as long as
// the matrix: blocks land there as everywhere else, eliminated, repeated and unsorted indices
// alike, and an entry missing from such a line is refused with its indices.
TEST_P(EveryKind, DenseBlocksIntoTheLinesOfAnUnknownThatEveryElementMeets)
{
    const int n = 400;
    const int global = 123;
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> value(-5, 5), shift(0, 4);
    std::vector<ElementBlock> blocks;
    for (int e = 10; e + 6 < n; e += 3) {
        ElementBlock b;
        b.dofs = {e + 5, global, e + shift(gen), -1, e + 2, e + 5, e + 6};
        for (std::size_t k = 0; k < b.dofs.size() * b.dofs.size(); k++)
            b.values.push_back(value(gen));
        blocks.push_back(b);
    }
    auto m = GetParam().make();
    expect_equal(*m, add_element_blocks(*m, n, blocks));

    // Row and column 123 hold neither 0 nor any index below 10, which no block meets.
    const int missing[] = {0};
    const int unknown[] = {global};
    const double one[] = {1};
    for (const auto& [rows, cols] : {std::pair{missing, unknown}, std::pair{unknown, missing}}) {
        const std::string message = message_of(
            [&, rows = rows, cols = cols] { m->add_dense_block(1, 1, one, rows, cols, 1); });
        // The compressed kinds name the entry (inner and outer index), MUMPS' coordinates not.
        EXPECT_TRUE(
            message == "Sparse matrix entry not found: [0, 123]" ||
            message == "Sparse matrix entry not found: [123, 0]" ||
            (GetParam().name == std::string("Mumps") && message == "Sparse matrix entry not found"))
            << message;
    }
}

// Blocks of a strip of high-order elements: element e holds vertices e and e + 1 (one unknown
// each) and edges e and e + 1 (a group of unknowns each, met by the elements on both sides), so
// that the unknowns of one edge store the same indices, and the first of the next edge as many
// other ones. Blocks list their vertices last, one unknown twice and a Dirichlet one; groups of 3
// give short lines, groups of 40 lines long enough to be searched by bisection.
TEST_P(EveryKind, DenseBlocksOfElementsWhoseEdgeUnknownsShareTheirLines)
{
    for (int group : {3, 40}) {
        const int elements = 6;
        const int vertices = elements + 1;
        const int n = vertices + (elements + 1) * group;
        auto edge_dof = [&](int edge, int k) { return vertices + edge * group + k; };
        std::mt19937 gen(5);
        std::uniform_int_distribution<int> value(-5, 5);
        std::vector<ElementBlock> blocks;
        for (int e = 0; e < elements; e++) {
            ElementBlock b;
            for (int edge : {e, e + 1})
                for (int k = 0; k < group; k++)
                    b.dofs.push_back(edge_dof(edge, k));
            b.dofs.push_back(-1);
            b.dofs.push_back(e + 1);
            b.dofs.push_back(e);
            b.dofs.push_back(edge_dof(e, group / 2));
            for (std::size_t k = 0; k < b.dofs.size() * b.dofs.size(); k++)
                b.values.push_back(value(gen));
            blocks.push_back(b);
        }
        auto m = GetParam().make();
        expect_equal(*m, add_element_blocks(*m, n, blocks));
    }
}

// A block entry outside the pattern is refused with the entry's inner and outer index, whether
// the stored indices of its outer index end before it or pass it by, in a block of any size and
// in the 3 x 3 blocks of linear triangles.
TEST(SparseValues, DenseBlockEntryOutsideThePattern)
{
    const struct {
        unsigned int size;
        std::vector<std::pair<int, int>> pattern; // (row, column)
        std::vector<int> rows, cols;
        std::string csc_message, csr_message;
    } cases[] = {
        {3,
         {{0, 0}, {2, 0}, {2, 2}},
         {2, 0},
         {0, 2},
         "Sparse matrix entry not found: [0, 2]",
         "Sparse matrix entry not found: [2, 0]"},
        // Everything but (1, 2): column 2 stores rows 0 and 2, row 1 stores columns 0 and 1.
        {3,
         {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}},
         {2, 0, 1},
         {0, 1, 2},
         "Sparse matrix entry not found: [1, 2]",
         "Sparse matrix entry not found: [2, 1]"},
    };
    for (const auto& c : cases) {
        CSCMatrix<double> csc;
        CSRMatrix<double> csr;
        for (CSMatrix<double>* m :
             {static_cast<CSMatrix<double>*>(&csc), static_cast<CSMatrix<double>*>(&csr)}) {
            m->begin_pattern(c.size);
            for (const auto& [row, col] : c.pattern)
                m->pattern_add(row, col);
            m->alloc();
        }
        const std::vector<double> block(c.rows.size() * c.cols.size(), 1.0);
        const unsigned int m = c.rows.size(), n = c.cols.size();
        EXPECT_EQ(message_of([&] {
                      csc.add_dense_block(m, n, block.data(), c.rows.data(), c.cols.data(), n);
                  }),
                  c.csc_message);
        EXPECT_EQ(message_of([&] {
                      csr.add_dense_block(m, n, block.data(), c.rows.data(), c.cols.data(), n);
                  }),
                  c.csr_message);
    }
}

TEST_P(EveryKind, DuplicateIsAnIndependentCopyOfTheSameKind)
{
    const Dense a = random_dense(9, 3);
    auto m = GetParam().make();
    fill(*m, a);
    std::unique_ptr<SparseMatrix<double>> copy = m->duplicate();
    EXPECT_EQ(typeid(*copy), typeid(*m));
    expect_equal(*copy, a);
    m->zero();
    expect_equal(*copy, a);
}

TEST_P(EveryKind, MoreThanOnePatternPageForOneOuterIndexGivesTheSortedDistinctIndices)
{
    const unsigned int n = 200;
    std::mt19937 gen(4);
    std::uniform_int_distribution<unsigned int> index(0, n - 1);
    std::set<unsigned int> announced;
    auto m = GetParam().make();
    m->begin_pattern(n);
    // 150 announcements, with repeats, all under outer index 7.
    for (int k = 0; k < 150; k++) {
        const unsigned int inner = index(gen);
        announced.insert(inner);
        if (m->is_row_oriented())
            m->pattern_add(7, inner);
        else
            m->pattern_add(inner, 7);
    }
    m->alloc();
    ASSERT_EQ(m->get_nnz(), announced.size());
    EXPECT_EQ(m->get_Ap()[7], 0);
    EXPECT_EQ(m->get_Ap()[8], static_cast<int>(announced.size()));
    EXPECT_EQ(m->get_Ap()[n], static_cast<int>(announced.size()));
    EXPECT_TRUE(std::equal(announced.begin(), announced.end(), m->get_Ai()));
}

// Element blocks with eliminated (negative) indices, repeated and overlapping, some sharing one
// list for rows and columns, mixed with single entries: the same structure as every entry
// announced on its own.
TEST_P(EveryKind, BlocksGiveTheStructureOfTheirEntries)
{
    const unsigned int n = 60;
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> index(-8, n - 1);
    std::uniform_int_distribution<unsigned int> length(0, 9);
    auto by_blocks = GetParam().make();
    auto by_entries = GetParam().make();
    // The same blocks collected apart, in parts of 25, and handed over part by part.
    auto by_parts = GetParam().make();
    by_blocks->begin_pattern(n);
    by_entries->begin_pattern(n);
    by_parts->begin_pattern(n);
    PatternBlocks part = by_parts->new_pattern_blocks();
    for (int b = 0; b < 80; b++) {
        std::vector<int> rows(length(gen)), cols(length(gen));
        for (int& r : rows)
            r = index(gen);
        for (int& c : cols)
            c = index(gen);
        const bool shared = b % 3 == 0;
        const std::vector<int>& columns = shared ? rows : cols;
        by_blocks->pattern_add_block(rows.data(), rows.size(), columns.data(), columns.size());
        part.add(rows.data(), rows.size(), columns.data(), columns.size());
        if (b % 25 == 24)
            by_parts->pattern_add_blocks(part);
        for (const int r : rows)
            for (const int c : columns)
                if (r >= 0 && c >= 0)
                    by_entries->pattern_add(r, c);
        if (b % 10 == 0) {
            by_blocks->pattern_add(b % n, (7 * b) % n);
            by_entries->pattern_add(b % n, (7 * b) % n);
            by_parts->pattern_add(b % n, (7 * b) % n);
        }
    }
    by_parts->pattern_add_blocks(part);
    by_blocks->alloc();
    by_entries->alloc();
    by_parts->alloc();
    ASSERT_GT(by_entries->get_nnz(), 100u);
    for (const CSMatrix<double>* m : {by_blocks.get(), by_parts.get()}) {
        ASSERT_EQ(m->get_nnz(), by_entries->get_nnz());
        EXPECT_TRUE(std::equal(by_entries->get_Ap(), by_entries->get_Ap() + n + 1, m->get_Ap()));
        EXPECT_TRUE(std::equal(by_entries->get_Ai(), by_entries->get_Ai() + by_entries->get_nnz(),
                               m->get_Ai()));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, ::testing::ValuesIn(kinds), kind_name);

TEST(SparsePattern, RepeatedAnnouncementsCountOnce)
{
    CSCMatrix<double> csc;
    csc.begin_pattern(4);
    csc.pattern_add(2, 3);
    csc.pattern_add(2, 3);
    csc.pattern_add(1, 3);
    csc.alloc();
    EXPECT_EQ(csc.get_nnz(), 2u);
    const std::vector<int> ap(csc.get_Ap(), csc.get_Ap() + 5);
    EXPECT_EQ(ap, (std::vector<int>{0, 0, 0, 0, 2}));
    EXPECT_EQ(csc.get_Ai()[0], 1);
    EXPECT_EQ(csc.get_Ai()[1], 2);

    CSRMatrix<double> csr;
    csr.begin_pattern(4);
    csr.pattern_add(2, 3);
    csr.pattern_add(2, 3);
    csr.pattern_add(1, 3);
    csr.alloc();
    const std::vector<int> rows(csr.get_Ap(), csr.get_Ap() + 5);
    EXPECT_EQ(rows, (std::vector<int>{0, 0, 1, 2, 2}));
    EXPECT_EQ(csr.get_Ai()[0], 3);
    EXPECT_EQ(csr.get_Ai()[1], 3);
}

// Overlapping element blocks (an outer index in one block or in many), eliminated indices,
// repeats within a list and single entries (one outer index with many of them): the compressed
// pattern is the set of announced entries, whatever the number of threads that build it (the
// pattern is large enough, about a million entries announced, for several to share the work).
TEST(SparsePattern, BlocksAndEntriesGiveTheAnnouncedSetOnAnyNumberOfThreads)
{
    const unsigned int n = 6000;
    std::mt19937 gen(23);
    std::uniform_int_distribution<int> index(-40, n - 1);
    std::uniform_int_distribution<unsigned int> length(1, 40);
    std::vector<std::pair<std::vector<int>, std::vector<int>>> blocks;
    for (int b = 0; b < 2400; b++) {
        std::vector<int> rows(length(gen)), cols(length(gen));
        for (int& r : rows)
            r = index(gen);
        for (int& c : cols)
            c = index(gen);
        if (b % 3 == 0)
            cols = rows;
        blocks.emplace_back(rows, cols);
    }
    std::vector<std::pair<unsigned int, unsigned int>> entries;
    for (unsigned int k = 0; k < 3000; k++)
        entries.emplace_back(k % 7 == 0 ? 11 : (k * 37) % n, (k * k) % n);

    const int threads_before =
        Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount);
    for (const bool by_rows : {false, true})
        for (const int threads : {1, 3, 16}) {
            SCOPED_TRACE((by_rows ? "CSR, threads " : "CSC, threads ") + std::to_string(threads));
            std::vector<std::vector<int>> expected(n);
            auto expect = [&](unsigned int row, unsigned int col) {
                expected[by_rows ? row : col].push_back(by_rows ? col : row);
            };
            std::unique_ptr<CSMatrix<double>> m;
            if (by_rows)
                m = std::make_unique<CSRMatrix<double>>();
            else
                m = std::make_unique<CSCMatrix<double>>();
            Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads);
            m->begin_pattern(n);
            for (const auto& [rows, cols] : blocks) {
                m->pattern_add_block(rows.data(), rows.size(), cols.data(), cols.size());
                for (const int r : rows)
                    for (const int c : cols)
                        if (r >= 0 && c >= 0)
                            expect(r, c);
            }
            for (const auto& [row, col] : entries) {
                m->pattern_add(row, col);
                expect(row, col);
            }
            m->alloc();
            Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads_before);

            std::vector<int> ap = {0}, ai;
            for (std::vector<int>& list : expected) {
                std::sort(list.begin(), list.end());
                ai.insert(ai.end(), list.begin(), std::unique(list.begin(), list.end()));
                ap.push_back(static_cast<int>(ai.size()));
            }
            ASSERT_GT(ai.size(), 500000u);
            ASSERT_EQ(m->get_nnz(), ai.size());
            EXPECT_EQ(std::vector<int>(m->get_Ap(), m->get_Ap() + n + 1), ap);
            EXPECT_EQ(std::vector<int>(m->get_Ai(), m->get_Ai() + ai.size()), ai);
        }
}

// The unknowns of an edge or an element are numbered together and lie in the same blocks, so
// that most outer indices repeat the blocks of the one before; a single entry breaks such a run.
TEST(SparsePattern, RunsOfUnknownsInTheSameBlocksGiveTheAnnouncedSetOnAnyNumberOfThreads)
{
    // A chain of elements, long enough for the merging to be shared among threads: vertices e
    // and e + 1 (every third one eliminated), the edge runs of 4 unknowns e and e + 1 (shared
    // with the elements beside it) and a bubble run of 9 of its own.
    const int elements = 1000;
    const int vertices = elements + 1;
    const unsigned int n = vertices + 4 * (elements + 1) + 9 * elements;
    std::vector<std::vector<int>> lists;
    for (int e = 0; e < elements; e++) {
        std::vector<int> list = {e % 3 == 0 ? -1 : e, e + 1};
        for (const int edge : {e, e + 1})
            for (int k = 0; k < 4; k++)
                list.push_back(vertices + 4 * edge + k);
        for (int k = 0; k < 9; k++)
            list.push_back(vertices + 4 * (elements + 1) + 9 * e + k);
        lists.push_back(list);
    }
    const int threads_before =
        Vosmek::VosmekCommonApi.get_integral_param_value(Vosmek::ThreadCount);
    for (const int threads : {1, 16}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads);
        CSCMatrix<double> by_blocks, by_entries;
        by_blocks.begin_pattern(n);
        by_entries.begin_pattern(n);
        for (const std::vector<int>& list : lists) {
            by_blocks.pattern_add_block(list.data(), list.size(), list.data(), list.size());
            for (const int r : list)
                for (const int c : list)
                    if (r >= 0 && c >= 0)
                        by_entries.pattern_add(r, c);
        }
        // Inside an edge run and inside a bubble run.
        for (const auto& [row, col] :
             {std::pair<int, int>{3, vertices + 4 * 7 + 2}, std::pair<int, int>{0, n - 5}}) {
            by_blocks.pattern_add(row, col);
            by_entries.pattern_add(row, col);
        }
        by_blocks.alloc();
        by_entries.alloc();
        Vosmek::VosmekCommonApi.set_integral_param_value(Vosmek::ThreadCount, threads_before);
        ASSERT_GT(by_entries.get_nnz(), 300000u);
        ASSERT_EQ(by_blocks.get_nnz(), by_entries.get_nnz());
        EXPECT_TRUE(
            std::equal(by_entries.get_Ap(), by_entries.get_Ap() + n + 1, by_blocks.get_Ap()));
        EXPECT_TRUE(std::equal(by_entries.get_Ai(), by_entries.get_Ai() + by_entries.get_nnz(),
                               by_blocks.get_Ai()));
    }
}

TEST(SparsePattern, EntriesOutsideTheMatrixAreRefused)
{
    CSCMatrix<double> m;
    m.begin_pattern(3);
    EXPECT_THROW(m.pattern_add(3, 0), Exception);
    EXPECT_THROW(m.pattern_add(0, 3), Exception);

    const int good[] = {-1, 2, 0};
    const int bad[] = {1, -1, 3};
    EXPECT_EQ(message_of([&] { m.pattern_add_block(bad, 3, good, 3); }),
              "Sparse matrix pattern entry (outer 2, inner 3) outside a matrix of size 3.");
    EXPECT_EQ(message_of([&] { m.pattern_add_block(good, 3, bad, 3); }),
              "Sparse matrix pattern entry (outer 3, inner 2) outside a matrix of size 3.");
    // Blocks collected apart are refused as they are collected, and by rows in rows' storage.
    PatternBlocks part = m.new_pattern_blocks();
    EXPECT_EQ(message_of([&] { part.add(bad, 3, good, 3); }),
              "Sparse matrix pattern entry (outer 2, inner 3) outside a matrix of size 3.");
    CSRMatrix<double> by_rows;
    by_rows.begin_pattern(3);
    PatternBlocks row_part = by_rows.new_pattern_blocks();
    EXPECT_EQ(message_of([&] { row_part.add(bad, 3, good, 3); }),
              "Sparse matrix pattern entry (outer 3, inner 2) outside a matrix of size 3.");
    m.pattern_add_blocks(part);
    // Against only eliminated indices no entry is announced, so nothing is out of range.
    const int eliminated[] = {-1, -1};
    m.pattern_add_block(bad, 3, eliminated, 2);
    // A refused block leaves nothing behind.
    m.alloc();
    EXPECT_EQ(m.get_nnz(), 0u);
}

TEST(SparseValues, EntriesOutsideThePattern)
{
    CSCMatrix<double> csc;
    CSRMatrix<double> csr;
    MumpsMatrix<double> mumps;
    for (CSMatrix<double>* m :
         {static_cast<CSMatrix<double>*>(&csc), static_cast<CSMatrix<double>*>(&csr),
          static_cast<CSMatrix<double>*>(&mumps)}) {
        m->begin_pattern(3);
        m->pattern_add(0, 0);
        m->alloc();
        EXPECT_EQ(m->get(0, 1), 0.0);
        EXPECT_EQ(m->get(2, 2), 0.0);
    }
    // A zero outside the pattern is harmless, except for MUMPS' matrix, which tests nothing.
    EXPECT_NO_THROW(csc.add(0, 1, 0.0));
    EXPECT_NO_THROW(csr.add(0, 1, 0.0));
    // The message gives the inner and the outer index.
    EXPECT_EQ(message_of([&] { csc.add(0, 1, 2.5); }), "Sparse matrix entry not found: [0, 1]");
    EXPECT_EQ(message_of([&] { csr.add(0, 1, 2.5); }), "Sparse matrix entry not found: [1, 0]");
    EXPECT_EQ(message_of([&] { mumps.add(0, 1, 0.0); }), "Sparse matrix entry not found");
}

TEST(MumpsMatrix, KeepsTheCoordinatesOfAddedEntries)
{
    MumpsMatrix<double> m;
    m.begin_pattern(3);
    m.pattern_add(0, 0);
    m.pattern_add(2, 0);
    m.pattern_add(1, 2);
    m.alloc();
    m.add(2, 0, 5.0);
    m.add(1, 2, 0.0);
    // Positions in column order: (0, 0), (2, 0), (1, 2); the first was never added.
    EXPECT_EQ(m.get_Ax(), nullptr);
    EXPECT_EQ(std::vector<int>(m.get_row_numbers(), m.get_row_numbers() + 3),
              (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(std::vector<int>(m.get_column_numbers(), m.get_column_numbers() + 3),
              (std::vector<int>{1, 1, 3}));
    EXPECT_EQ(std::vector<double>(m.get_values(), m.get_values() + 3),
              (std::vector<double>{0, 5, 0}));
}

// Element blocks (eliminated, repeated and unsorted unknowns, rows longer than a walk) give the
// coordinate arrays MUMPS reads bit for bit as their entries added one by one in the block's
// order; a stored entry that no block meets stays at (1, 1).
TEST(MumpsMatrix, DenseBlocksGiveTheCoordinatesOfTheirEntriesAddedOneByOne)
{
    const int n = 300;
    const int global = 7;
    std::mt19937 gen(5);
    std::uniform_real_distribution<double> value(-1, 1);
    std::vector<ElementBlock> blocks;
    for (int e = 20; e + 6 < n; e += 3) {
        ElementBlock b;
        if (e % 2 == 0)
            b.dofs = {e + 4, global, e, -1, e + 2, e + 4, e + 6};
        else
            b.dofs = {e + 4, global, e, -1, e + 2, e + 5, e + 6};
        for (std::size_t k = 0; k < b.dofs.size() * b.dofs.size(); k++)
            b.values.push_back(value(gen));
        blocks.push_back(b);
    }
    auto build = [&](MumpsMatrix<double>& m) {
        m.begin_pattern(n);
        m.pattern_add(3, 5); // in no block
        for (const ElementBlock& b : blocks)
            for (int r : b.dofs)
                for (int c : b.dofs)
                    if (r >= 0 && c >= 0)
                        m.pattern_add(r, c);
        m.alloc();
    };
    MumpsMatrix<double> one_by_one;
    build(one_by_one);
    for (const ElementBlock& b : blocks)
        for (std::size_t i = 0; i < b.dofs.size(); i++)
            for (std::size_t j = 0; j < b.dofs.size(); j++)
                if (b.dofs[i] >= 0 && b.dofs[j] >= 0)
                    one_by_one.add(b.dofs[i], b.dofs[j], b.values[i * b.dofs.size() + j]);
    const std::size_t nnz = one_by_one.get_nnz();
    auto arrays = [nnz](const MumpsMatrix<double>& m) {
        return std::tuple(std::vector<int>(m.get_row_numbers(), m.get_row_numbers() + nnz),
                          std::vector<int>(m.get_column_numbers(), m.get_column_numbers() + nnz),
                          std::vector<double>(m.get_values(), m.get_values() + nnz));
    };
    const auto expected = arrays(one_by_one);
    // Column 5 stores row 3 alone.
    const int never = one_by_one.get_Ap()[5];
    ASSERT_EQ(one_by_one.get_Ap()[6] - never, 1);
    ASSERT_EQ(one_by_one.get_Ai()[never], 3);
    EXPECT_EQ(std::get<0>(expected)[never], 1);
    EXPECT_EQ(std::get<1>(expected)[never], 1);

    // With atomic updates (as the assembly's threads add) and with plain ones.
    for (bool concurrent : {false, true}) {
        MumpsMatrix<double> by_blocks;
        build(by_blocks);
        by_blocks.set_concurrent_additions(concurrent);
        for (const ElementBlock& b : blocks)
            by_blocks.add_dense_block(b.dofs.size(), b.dofs.size(), b.values.data(), b.dofs.data(),
                                      b.dofs.data(), static_cast<int>(b.dofs.size()));
        EXPECT_EQ(arrays(by_blocks), expected) << (concurrent ? "atomic" : "plain");
    }
}

/// Target and block kinds of add_as_block.
class BlockKinds : public ::testing::TestWithParam<std::pair<Kind, Kind>>
{
};

TEST_P(BlockKinds, AddsTheBlockAsItStands)
{
    const Dense block = random_dense(4, 5);
    auto small = GetParam().second.make();
    fill(*small, block);

    const unsigned int n = 7;
    auto big = GetParam().first.make();
    big->begin_pattern(n);
    for (unsigned int i = 0; i < n; i++)
        for (unsigned int j = 0; j < n; j++)
            big->pattern_add(i, j);
    big->alloc();
    big->add_as_block(3, 1, small.get());

    Dense expected(n, std::vector<double>(n, 0.0));
    for (unsigned int r = 0; r < 4; r++)
        for (unsigned int c = 0; c < 4; c++)
            expected[3 + r][1 + c] = block[r][c];
    expect_equal(*big, expected);

    EXPECT_EQ(message_of([&] { big->add_as_block(4, 0, small.get()); }),
              "Incompatible matrix sizes in SparseMatrix<Scalar>::add_as_block()");
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, BlockKinds,
    ::testing::Values(std::pair{kinds[0], kinds[1]}, std::pair{kinds[1], kinds[0]},
                      std::pair{kinds[1], kinds[1]}, std::pair{kinds[2], kinds[1]},
                      std::pair{kinds[0], kinds[2]}),
    [](const auto& info) {
        return std::string(info.param.first.name) + "_from_" + info.param.second.name;
    });

TEST(SparseBlocks, DiagonalBlocksOfThreeStages)
{
    const Dense block = random_dense(10, 6);
    CSRMatrix<double> small;
    fill(small, block);

    CSCMatrix<double> big;
    big.begin_pattern(30);
    for (unsigned int i = 0; i < 30; i++)
        for (unsigned int j = 0; j < 30; j++)
            if (i / 10 == j / 10)
                big.pattern_add(i, j);
    big.alloc();
    big.add_to_diagonal_blocks(3, &small);
    Dense expected(30, std::vector<double>(30, 0.0));
    for (unsigned int s = 0; s < 3; s++)
        for (unsigned int r = 0; r < 10; r++)
            for (unsigned int c = 0; c < 10; c++)
                expected[10 * s + r][10 * s + c] = block[r][c];
    expect_equal(big, expected);

    CSCMatrix<double> wrong;
    wrong.begin_pattern(31);
    wrong.alloc();
    EXPECT_EQ(message_of([&] { wrong.add_to_diagonal_blocks(3, &small); }),
              "Incompatible matrix sizes in SparseMatrix<Scalar>::add_to_diagonal_blocks()");
}

TEST(SparseStorage, SwitchingOrientationGivesTheOtherKindsArrays)
{
    const Dense a = random_dense(12, 7);
    CSCMatrix<double> csc;
    CSRMatrix<double> csr;
    fill(csc, a);
    fill(csr, a);
    const unsigned int nnz = csc.get_nnz();
    ASSERT_EQ(nnz, csr.get_nnz());
    const std::vector<int> ap(csc.get_Ap(), csc.get_Ap() + 13),
        ai(csc.get_Ai(), csc.get_Ai() + nnz);
    const std::vector<double> ax(csc.get_Ax(), csc.get_Ax() + nnz);

    csc.switch_orientation();
    EXPECT_TRUE(std::equal(csr.get_Ap(), csr.get_Ap() + 13, csc.get_Ap()));
    EXPECT_TRUE(std::equal(csr.get_Ai(), csr.get_Ai() + nnz, csc.get_Ai()));
    EXPECT_TRUE(std::equal(csr.get_Ax(), csr.get_Ax() + nnz, csc.get_Ax()));

    csc.switch_orientation();
    EXPECT_TRUE(std::equal(ap.begin(), ap.end(), csc.get_Ap()));
    EXPECT_TRUE(std::equal(ai.begin(), ai.end(), csc.get_Ai()));
    EXPECT_TRUE(std::equal(ax.begin(), ax.end(), csc.get_Ax()));
}

TEST(SparseStorage, CreateFromArraysCopiesThem)
{
    std::vector<int> ap{0, 2, 3}, ai{0, 1, 1};
    std::vector<double> ax{1, 2, 3};
    CSCMatrix<double> m;
    m.create_from_arrays(2, 3, ap.data(), ai.data(), ax.data());
    ax[0] = 100;
    ai[1] = 0;
    expect_equal(m, Dense{{1, 0}, {2, 3}});
    EXPECT_EQ(m.get_nnz(), 3u);
}

namespace
{

/// The smallest sparse matrix that stores nothing of its own: the base operations answer.
class BareMatrix : public SparseMatrix<double>
{
public:
    void alloc() override {}
    void free() override {}
    double get(unsigned int, unsigned int) const override { return 0; }
    void zero() override {}
    void add(unsigned int, unsigned int, double) override {}
    double fill_ratio() const override { return 0; }
    void export_to_file(const std::string&, const std::string&, MatrixExportFormat,
                        const std::string&) const override
    {
    }
};

} // namespace

TEST(SparseMatrixBase, OperationsThatAKindMustProvide)
{
    BareMatrix m;
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { m.set_row_zero(0); }, "Method not overriden: Matrix<Scalar>::set_row_zero"},
        {[&] { m.multiply_with_Scalar(2); }, "Method not overriden: multiply_with_Scalar()"},
        {[&] { m.duplicate(); }, "Method not overriden: SparseMatrix* duplicate()"},
        {[&] { m.get_nnz(); }, "Method not overriden: get_nnz()"},
        {[&] { m.import_from_file("x", "A", FormatBson); },
         "Method not overriden: MatrixRhsImportExport<Scalar>::import_from_file"},
    };
    for (const auto& [action, text] : cases)
        EXPECT_EQ(message_of(action), text);
    EXPECT_EQ(m.row_entry_count(0), -1);
    EXPECT_EQ(m.column_entry_count(0), -1);
}

TEST(SimpleVector, EntryOperations)
{
    SimpleVector<double> v(4);
    EXPECT_EQ(v.get_size(), 4u);
    for (unsigned int i = 0; i < 4; i++)
        EXPECT_EQ(v.get(i), 0.0);

    const double values[4] = {1, -2, 3, 0.5};
    v.assign_from(values);
    v.add(2, 10.0);
    const unsigned int idx[3] = {0, 0, 3};
    const double add[3] = {1, 1, 1};
    v.add(3, idx, add);
    v.negate();
    std::vector<double> out(4);
    v.copy_to(out.data());
    EXPECT_EQ(out, (std::vector<double>{-3, 2, -13, -1.5}));

    SimpleVector<double> w;
    EXPECT_EQ(w.get_size(), 0u);
    EXPECT_EQ(w.get_c_array(), nullptr);
    w.alloc(4);
    w.assign_from(&v);
    w.add_from(&v);
    w.add_from(values);
    EXPECT_EQ(w.get(0), -5.0);
    EXPECT_EQ(w.get(3), -2.5);
    w.alloc(2);
    EXPECT_EQ(w.get(1), 0.0);
    EXPECT_THROW(w.assign_from(&v), Vosmek::Exceptions::LengthException);
    EXPECT_THROW(w.add_from(&v), Vosmek::Exceptions::LengthException);
    w.free();
    EXPECT_EQ(w.get_size(), 0u);
}

TEST(SimpleVector, ASizeOfZeroIsRefused)
{
    EXPECT_THROW(SimpleVector<double>(0), Vosmek::Exceptions::ValueException);
}
