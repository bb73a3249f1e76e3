/*
 * Exercises the reading and writing of matrices and vectors in the plain text, Matrix Market, BSON
 * and MAT formats. Small cases are compared with bytes written out by hand, larger random ones are
 * written, read back and compared bit by bit. Bad input must throw and leave the object as it was,
 * which the tests check by looking at the old contents after the exception. Each test works in a
 * folder of its own that the fixture creates and removes. The final test covers the helper that
 * dumps a matrix or vector per iteration under names built from the iteration number.
 */
#include "common/algebra/csc_matrix.h"
#include "common/algebra/csr_matrix.h"
#include "common/algebra/matrix_rhs_output.h"
#include "common/algebra/mumps_matrix.h"
#include "common/algebra/simple_vector.h"
#include "common/exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <matio.h>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Vosmek::Algebra;
using Vosmek::Exceptions::Exception;
using Vosmek::Exceptions::IOException;

namespace fs = std::filesystem;

namespace
{

/// A fresh folder for the files of one test.
class FileTest : public ::testing::Test
{
protected:
    // Names the folder after the suite and the test, so tests do not share files. The suite names
    // of typed tests contain a slash, as in MatrixRoundTrip/0, which makes the path one level
    // deeper; create_directories() makes the missing levels.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) /
              ("vosmek_matrix_files_" + std::string(info->test_suite_name()) + "_" + info->name());
        // Clears what an interrupted earlier run may have left, because some tests check that a
        // file does not exist.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

// Reads in binary mode, so line ends are compared as they are in the file. A file that cannot be
// opened gives an empty string.
std::string read_file(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& name, const std::string& bytes)
{
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and can be read right away.
    std::ofstream(name, std::ios::binary) << bytes;
}

/// The example matrix [1 0; 2 0], built as the given kind.
template <typename Kind> std::unique_ptr<Kind> example()
{
    // The calls follow the order the matrix classes expect: announce the pattern, allocate, then
    // add values at announced positions. Both entries lie in column 0, so column 1 is empty.
    auto m = std::make_unique<Kind>();
    m->begin_pattern(2);
    m->pattern_add(0, 0);
    m->pattern_add(1, 0);
    m->alloc();
    m->add(0, 0, 1.0);
    m->add(1, 0, 2.0);
    return m;
}

/// BSON bytes written out by hand from the format's definition: little-endian int32 lengths and
/// values, element type bytes, zero-terminated keys.
class Bson
{
public:
    // Appends a 32-bit integer element and returns the object, so that a document can be written
    // as one chain of calls.
    Bson& int32(const std::string& key, int32_t v)
    {
        element(0x10, key);
        // The bytes are copied as they lie in memory, which is the format's order only on a
        // little-endian machine.
        raw(&v, 4);
        return *this;
    }
    Bson& dbl(const std::string& key, double v)
    {
        element(0x01, key);
        raw(&v, 8);
        return *this;
    }
    // A BSON array is a nested document with its own length and closing zero. The keys of its
    // items are whatever the caller gave them, not necessarily the usual indices, and the tests
    // make use of that.
    Bson& array(const std::string& key, const Bson& items)
    {
        element(0x04, key);
        body += items.document();
        return *this;
    }
    std::string document() const
    {
        // The length counts the whole document: the body, these 4 bytes and the closing zero. For
        // a single int32 element with the key "size" the body has 1 + 5 + 4 = 10 bytes, so the
        // length is 15.
        const int32_t length = static_cast<int32_t>(body.size() + 5);
        std::string doc(reinterpret_cast<const char*>(&length), 4);
        return doc + body + '\0';
    }

private:
    // Writes the part that comes before each value: the type byte, the key and its terminating
    // zero.
    void element(char type, const std::string& key)
    {
        body += type;
        body += key;
        body += '\0';
    }
    void raw(const void* bytes, std::size_t n) { body.append(static_cast<const char*>(bytes), n); }
    // Holds the elements only; document() adds the length and the closing zero, so a builder can
    // be extended or nested at any time.
    std::string body;
};

// Returns the text of the library's exception, or a fixed string when the action succeeds, so that
// both cases can be compared with an expected text.
std::string message_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Exception& e) {
        return e.what();
    }
    return "(no exception)";
}

/// Values that a text format with too few digits, or a float on the way, would not keep.
double awkward_value(std::mt19937& gen)
{
    // Among these are the smallest subnormal, the largest finite double and a negative zero, which
    // only a comparison of bits tells from a positive one.
    static const double specials[] = {
        1.0 / 3.0, -2.0 / 7.0,         1e-300, -4.9e-324, 1.7976931348623157e308, 0.1,
        -0.0,      123456789.123456789};
    std::uniform_int_distribution<int> pick(0, 15);
    const int k = pick(gen);
    // Half of the draws take a special value. The others run from k = 8, giving 25/17 * 2^2, to k
    // = 15, giving 32/17 * 2^65; the divisor 17 leaves a binary fraction that does not end, so all
    // bits of the mantissa are in use.
    return k < 8 ? specials[k] : std::ldexp(1.0 + k / 17.0, k * 9 - 70);
}

// Fills about a quarter of the positions and the whole diagonal, so a matrix with n > 0 has at
// least n entries. The seed fixes the generator, which makes a failure repeatable.
template <typename Kind> std::unique_ptr<Kind> random_matrix(unsigned int n, unsigned int seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> keep(0, 3);
    auto m = std::make_unique<Kind>();
    m->begin_pattern(n);
    // Remembers the announced positions, because values can be added only after alloc() and must
    // go to exactly these places.
    std::vector<std::pair<unsigned int, unsigned int>> entries;
    for (unsigned int i = 0; i < n; i++)
        for (unsigned int j = 0; j < n; j++)
            if (keep(gen) == 0 || i == j) {
                m->pattern_add(i, j);
                entries.emplace_back(i, j);
            }
    m->alloc();
    for (const auto& [i, j] : entries)
        m->add(i, j, awkward_value(gen));
    return m;
}

// Lets expect_identical() treat all kinds alike; MumpsMatrix offers its values under another name
// and gets the specialization below.
template <typename Kind> const double* values_of(const Kind& m)
{
    return m.get_Ax();
}
template <> const double* values_of(const MumpsMatrix<double>& m)
{
    return m.get_values();
}

/// Same size, same arrays, same bits.
template <typename Kind> void expect_identical(const Kind& a, const Kind& b)
{
    // The sizes are asserted first because they give the lengths of the memory comparisons that
    // follow.
    ASSERT_EQ(a.get_size(), b.get_size());
    ASSERT_EQ(a.get_nnz(), b.get_nnz());
    const unsigned int n = a.get_size(), nnz = a.get_nnz();
    // There is one offset more than there are columns or rows, the last being the end of the
    // entries.
    EXPECT_EQ(std::memcmp(a.get_Ap(), b.get_Ap(), (n + 1) * sizeof(int)), 0);
    // Without entries there is nothing further to compare, and memcmp must not be given null
    // pointers even for a length of zero.
    if (nnz == 0)
        return;
    EXPECT_EQ(std::memcmp(a.get_Ai(), b.get_Ai(), nnz * sizeof(int)), 0);
    // Comparing bytes instead of numbers also catches a lost sign of zero.
    EXPECT_EQ(std::memcmp(values_of(a), values_of(b), nnz * sizeof(double)), 0);
}

} // namespace

using MatrixTextFiles = FileTest;

TEST_F(MatrixTextFiles, MatrixMarketOfTheExampleIsTheSameForColumnsAndRows)
{
    // The second line gives rows, columns and entries; the indices count from 1, unlike those of
    // the plain format.
    const std::string expected = "%%MatrixMarket matrix coordinate real general\n"
                                 "2 2 2\n"
                                 "1 1 1\n"
                                 "2 1 2\n";
    example<CSCMatrix<double>>()->export_to_file(file("csc.mtx"), "A", FormatMatrixMarket, "%g");
    example<CSRMatrix<double>>()->export_to_file(file("csr.mtx"), "A", FormatMatrixMarket, "%g");
    example<MumpsMatrix<double>>()->export_to_file(file("mumps.mtx"), "A", FormatMatrixMarket,
                                                   "%g");
    EXPECT_EQ(read_file(file("csc.mtx")), expected);
    EXPECT_EQ(read_file(file("csr.mtx")), expected);
    EXPECT_EQ(read_file(file("mumps.mtx")), expected);
}

TEST_F(MatrixTextFiles, PlainMatrixAndVectorLines)
{
    auto csr = example<CSRMatrix<double>>();
    csr->export_to_file(file("plain.txt"), "A", FormatPlainAscii, "%g");
    EXPECT_EQ(read_file(file("plain.txt")), "0 0 1\n1 0 2\n");
    // Writing a row-ordered matrix in column order leaves it as it was.
    EXPECT_EQ(csr->get_Ap()[1], 1);
    // Row storage has the offsets 0, 1, 2 and the column indices 0, 0. Column storage would have
    // 0, 2, 2 and 0, 1, so this check and the one before it would notice if the arrays had been
    // left transposed.
    EXPECT_EQ(csr->get_Ai()[1], 0);
    EXPECT_EQ(csr->get(1, 0), 2.0);

    SimpleVector<double> zeros(3);
    zeros.export_to_file(file("zeros.txt"), "b", FormatPlainAscii, "%lf");
    EXPECT_EQ(read_file(file("zeros.txt")), "0.000000\n0.000000\n0.000000\n");

    zeros.set(1, 0.5);
    zeros.export_to_file(file("zeros.mtx"), "b", FormatMatrixMarket, "%g");
    // A vector is written as a matrix with one column and with its zeros listed, hence three
    // entries for a size of 3.
    EXPECT_EQ(read_file(file("zeros.mtx")),
              "%%MatrixMarket matrix coordinate real general\n3 1 3\n1 1 0\n2 1 0.5\n3 1 0\n");
}

TEST_F(MatrixTextFiles, PlainVectorsRoundTripExactlyWithEnoughDigits)
{
    std::mt19937 gen(11);
    SimpleVector<double> v(40);
    for (unsigned int i = 0; i < 40; i++)
        v.set(i, awkward_value(gen));
    // Seventeen significant digits are enough to recover any double exactly; the default six of %g
    // would not be.
    v.export_to_file(file("v.txt"), "b", FormatPlainAscii, "%.17g");
    SimpleVector<double> back;
    back.import_from_file(file("v.txt"), "b", FormatPlainAscii);
    ASSERT_EQ(back.get_size(), 40u);
    EXPECT_EQ(std::memcmp(v.get_c_array(), back.get_c_array(), 40 * sizeof(double)), 0);

    // Blank lines do not count; anything else that is not a number fails.
    write_file(file("blank.txt"), "1\n\n  -2.5e3 \n+7\n");
    back.import_from_file(file("blank.txt"), "b", FormatPlainAscii);
    ASSERT_EQ(back.get_size(), 3u);
    EXPECT_EQ(back.get(1), -2500.0);
    EXPECT_EQ(back.get(2), 7.0);
    write_file(file("bad.txt"), "1\n2,5\n");
    EXPECT_THROW(back.import_from_file(file("bad.txt"), "b", FormatPlainAscii), Exception);
    // The failed import must not have touched the three values read before it, although the first
    // line of the bad file was valid.
    EXPECT_EQ(back.get_size(), 3u);
}

TEST_F(MatrixTextFiles, NumberFormatsMustConvertOneDouble)
{
    auto m = example<CSCMatrix<double>>();
    // Each format would make printf read something other than a single double: a string, an int,
    // two values, a pointer, nothing, a long double, or an extra int for the width.
    for (const char* format : {"%s", "%d", "%g %g", "%n", "no conversion", "%Lf", "%*g"})
        EXPECT_THROW(m->export_to_file(file("m.txt"), "A", FormatPlainAscii, format), Exception)
            << format;
    // The format has to be checked before the file is opened, or an empty file would remain.
    EXPECT_FALSE(fs::exists(file("m.txt")));
    EXPECT_NO_THROW(m->export_to_file(file("m.txt"), "A", FormatPlainAscii, "%% %+12.4le %%"));
    // The number takes 11 characters in a field of 12, which explains the two spaces after the
    // first percent sign.
    EXPECT_EQ(read_file(file("m.txt")), "0 0 %  +1.0000e+00 %\n1 0 %  +2.0000e+00 %\n");
}

using BsonFiles = FileTest;

TEST_F(BsonFiles, MatrixAndVectorDocumentsHaveTheExchangeLayout)
{
    example<CSRMatrix<double>>()->export_to_file(file("m.bson"), "A", FormatBson);
    // The file stores columns even though the matrix is kept by rows. Ap has one start per column
    // and no final end, here 0 and 2, because the end equals nnz; Ai holds the row indices.
    const std::string matrix = Bson()
                                   .int32("size", 2)
                                   .int32("nnz", 2)
                                   .array("Ap", Bson().int32("p", 0).int32("p", 2))
                                   .array("Ai", Bson().int32("i", 0).int32("i", 1))
                                   .array("Ax", Bson().dbl("x", 1.0).dbl("x", 2.0))
                                   .document();
    EXPECT_EQ(read_file(file("m.bson")), matrix);

    SimpleVector<double> v(2);
    v.set(0, 0.5);
    v.set(1, -3.0);
    v.export_to_file(file("v.bson"), "b", FormatBson);
    EXPECT_EQ(read_file(file("v.bson")),
              Bson().int32("size", 2).array("v", Bson().dbl("v_i", 0.5).dbl("v_i", -3)).document());
}

TEST_F(BsonFiles, ReadingTakesElementsInOrderWhateverTheirKeys)
{
    // "size" stored as a double, arrays longer than announced, keys that are no indices.
    write_file(file("m.bson"),
               Bson()
                   .dbl("size", 2)
                   .int32("nnz", 3)
                   .array("Ap", Bson().int32("a", 0).int32("b", 1).int32("c", 99))
                   .array("Ai", Bson().int32("0", 1).int32("0", 0).int32("0", 1).int32("0", 0))
                   .array("Ax", Bson().dbl("q", 4).dbl("q", 5).dbl("q", 6).dbl("q", 7))
                   .document());
    // With size 2 only the offsets 0 and 1 count and the end is nnz = 3, so the 99 is ignored.
    // Column 0 then holds row 1 with 4, and column 1 holds rows 0 and 1 with 5 and 6; the fourth
    // items of Ai and Ax are left over.
    MumpsMatrix<double> m;
    m.import_from_file(file("m.bson"), "A", FormatBson);
    ASSERT_EQ(m.get_size(), 2u);
    ASSERT_EQ(m.get_nnz(), 3u);
    EXPECT_EQ(m.get_Ap()[2], 3);
    EXPECT_EQ(m.get(1, 0), 4.0);
    EXPECT_EQ(m.get(0, 1), 5.0);
    EXPECT_EQ(m.get(1, 1), 6.0);
    // The row and column numbers of MumpsMatrix count from 1, so the rows 1, 0, 1 appear as 2, 1,
    // 2.
    EXPECT_EQ(std::vector<int>(m.get_row_numbers(), m.get_row_numbers() + 3),
              (std::vector<int>{2, 1, 2}));
    EXPECT_EQ(std::vector<int>(m.get_column_numbers(), m.get_column_numbers() + 3),
              (std::vector<int>{1, 2, 2}));
}

TEST_F(BsonFiles, MalformedFilesFailAndKeepTheContents)
{
    const auto valid_ap = Bson().int32("p", 0).int32("p", 1);
    // Apart from the first three, which fail early, each document breaks one rule of the layout.
    // The truncated one announces 15 bytes but has 9. In "repeated row" column 0 lists row 1
    // twice, and in "offsets past the entries" the last column would start at 5 with only 4
    // entries.
    const std::pair<const char*, std::string> cases[] = {
        {"not BSON", "not a BSON document at all"},
        {"truncated", Bson().int32("size", 2).document().substr(0, 9)},
        {"no size", Bson().int32("nnz", 0).document()},
        {"negative size", Bson().int32("size", -1).int32("nnz", 0).document()},
        {"short Ap", Bson()
                         .int32("size", 2)
                         .int32("nnz", 1)
                         .array("Ap", Bson().int32("p", 0))
                         .array("Ai", Bson().int32("i", 0))
                         .array("Ax", Bson().dbl("x", 1))
                         .document()},
        {"descending Ap", Bson()
                              .int32("size", 2)
                              .int32("nnz", 1)
                              .array("Ap", Bson().int32("p", 1).int32("p", 0))
                              .array("Ai", Bson().int32("i", 0))
                              .array("Ax", Bson().dbl("x", 1))
                              .document()},
        {"row outside", Bson()
                            .int32("size", 2)
                            .int32("nnz", 2)
                            .array("Ap", valid_ap)
                            .array("Ai", Bson().int32("i", 0).int32("i", 2))
                            .array("Ax", Bson().dbl("x", 1).dbl("x", 1))
                            .document()},
        {"repeated row", Bson()
                             .int32("size", 2)
                             .int32("nnz", 3)
                             .array("Ap", Bson().int32("p", 0).int32("p", 2))
                             .array("Ai", Bson().int32("i", 1).int32("i", 1).int32("i", 0))
                             .array("Ax", Bson().dbl("x", 1).dbl("x", 1).dbl("x", 1))
                             .document()},
        {"offsets past the entries",
         Bson()
             .int32("size", 3)
             .int32("nnz", 4)
             .array("Ap", Bson().int32("p", 0).int32("p", 2).int32("p", 5))
             .array("Ai", Bson().int32("i", 0).int32("i", 1).int32("i", 0).int32("i", 1))
             .array("Ax", Bson().dbl("x", 1).dbl("x", 1).dbl("x", 1).dbl("x", 1))
             .document()},
        {"text values", Bson()
                            .int32("size", 1)
                            .int32("nnz", 1)
                            .array("Ap", Bson().int32("p", 0))
                            .array("Ai", Bson().int32("i", 0))
                            .array("Ax", Bson().array("x", Bson()))
                            .document()},
    };
    for (const auto& [name, bytes] : cases) {
        write_file(file("bad.bson"), bytes);
        // A new matrix for each case, so that damage done by one file cannot show up under the
        // name of another.
        auto m = example<CSCMatrix<double>>();
        EXPECT_THROW(m->import_from_file(file("bad.bson"), "A", FormatBson), Exception) << name;
        EXPECT_EQ(m->get(1, 0), 2.0) << name;
        SimpleVector<double> v(1);
        // The same bytes must fail for a vector too, as none of the documents contains the array
        // "v" of a vector.
        EXPECT_THROW(v.import_from_file(file("bad.bson"), "b", FormatBson), Exception) << name;
        EXPECT_EQ(v.get_size(), 1u) << name;
    }
}

/// Matrix kinds and the two formats that are read back.
template <typename Kind> class MatrixRoundTrip : public FileTest
{
};
using MatrixKinds = ::testing::Types<CSCMatrix<double>, CSRMatrix<double>, MumpsMatrix<double>>;
TYPED_TEST_SUITE(MatrixRoundTrip, MatrixKinds);

TYPED_TEST(MatrixRoundTrip, BsonAndMatFilesGiveBackTheSameBits)
{
    for (const MatrixExportFormat format : {FormatBson, FormatMatlabMat}) {
        // Size 1 is the smallest matrix with an entry, and the seed changes with the size.
        for (const unsigned int n : {37u, 1u}) {
            const auto original = random_matrix<TypeParam>(n, 100 + n);
            // Both sizes use the same file name, so the second export has to replace the larger
            // file of the first completely.
            const std::string name = this->file("m" + std::to_string(format));
            original->export_to_file(name, "A", format);
            TypeParam back;
            back.import_from_file(name, "A", format);
            expect_identical(*original, back);
        }
        // No entries at all.
        TypeParam empty, back;
        // A pattern with no positions still has a size; the offsets, all zero, are then the only
        // array to compare.
        empty.begin_pattern(3);
        empty.alloc();
        const std::string name = this->file("empty" + std::to_string(format));
        empty.export_to_file(name, "A", format);
        back.import_from_file(name, "A", format);
        expect_identical(empty, back);
    }
}

/// Writes [1 0; 2 3] as a sparse MAT variable whose values have the type of T.
template <typename T> void write_mat_sparse(const std::string& name, matio_types type)
{
    // Compressed columns with indices from 0: column 0 owns the entries 0 and 1 in rows 0 and 1,
    // column 1 owns entry 2 in row 1. The last element of jc is the number of entries.
    mat_uint32_t ir[] = {0, 1, 1}, jc[] = {0, 2, 3};
    T values[] = {1, 2, 3};
    mat_sparse_t sparse{};
    sparse.nzmax = sparse.nir = sparse.ndata = 3;
    sparse.ir = ir;
    sparse.jc = jc;
    sparse.njc = 3;
    sparse.data = values;
    size_t dims[2] = {2, 2};
    mat_t* mat = Mat_CreateVer(name.c_str(), nullptr, MAT_FT_MAT5);
    ASSERT_NE(mat, nullptr);
    // With this flag matio keeps pointers to the local arrays instead of copying them, so they
    // must stay alive until the variable is written, and Mat_VarFree() does not free them.
    matvar_t* var = Mat_VarCreate("A", MAT_C_SPARSE, type, 2, dims, &sparse, MAT_F_DONT_COPY_DATA);
    ASSERT_NE(var, nullptr);
    EXPECT_EQ(Mat_VarWrite(mat, var, MAT_COMPRESSION_NONE), 0);
    Mat_VarFree(var);
    // Closing completes the file, which the caller opens again right afterwards.
    Mat_Close(mat);
}

using MatFiles = FileTest;

TEST_F(MatFiles, SparseValuesOfOtherNumericTypesAreConverted)
{
    // The template argument and the matio type must describe the same element type, since matio
    // interprets the array by the latter alone.
    write_mat_sparse<mat_int32_t>(file("int32.mat"), MAT_T_INT32);
    write_mat_sparse<float>(file("single.mat"), MAT_T_SINGLE);
    write_mat_sparse<mat_uint8_t>(file("uint8.mat"), MAT_T_UINT8);
    for (const char* name : {"int32.mat", "single.mat", "uint8.mat"}) {
        CSCMatrix<double> m;
        m.import_from_file(file(name), "A", FormatMatlabMat);
        ASSERT_EQ(m.get_size(), 2u) << name;
        EXPECT_EQ(m.get(0, 0), 1.0) << name;
        EXPECT_EQ(m.get(1, 0), 2.0) << name;
        // This position is not stored in the file; reading it from the matrix gives zero rather
        // than an error.
        EXPECT_EQ(m.get(0, 1), 0.0) << name;
        EXPECT_EQ(m.get(1, 1), 3.0) << name;
    }
}

using VectorFiles = FileTest;

TEST_F(VectorFiles, BsonAndMatFilesGiveBackTheSameBits)
{
    std::mt19937 gen(12);
    SimpleVector<double> v(25);
    for (unsigned int i = 0; i < 25; i++)
        v.set(i, awkward_value(gen));
    for (const MatrixExportFormat format : {FormatBson, FormatMatlabMat}) {
        const std::string name = file("v" + std::to_string(format));
        v.export_to_file(name, "rhs", format);
        SimpleVector<double> back;
        back.import_from_file(name, "rhs", format);
        ASSERT_EQ(back.get_size(), 25u);
        EXPECT_EQ(std::memcmp(v.get_c_array(), back.get_c_array(), 25 * sizeof(double)), 0);
    }
}

TEST_F(VectorFiles, MatFilesHoldVariablesByName)
{
    SimpleVector<double> v(2);
    v.export_to_file(file("v.mat"), "rhs", FormatMatlabMat);
    try {
        // The file is valid and only the variable name is wrong, yet this counts as a read failure
        // that carries the file name.
        v.import_from_file(file("v.mat"), "other", FormatMatlabMat);
        // Reached only if nothing was thrown; FAIL() returns from the test.
        FAIL() << "a missing variable was read";
    } catch (const IOException& e) {
        EXPECT_EQ(e.get_direction(), IOException::DirectionRead);
        EXPECT_EQ(e.get_filename(), file("v.mat"));
    }
    // A vector is not a matrix and the other way round.
    CSCMatrix<double> m;
    // The variable exists under this name, so it is its shape or storage that makes the import
    // fail.
    EXPECT_THROW(m.import_from_file(file("v.mat"), "rhs", FormatMatlabMat), Exception);
    example<CSCMatrix<double>>()->export_to_file(file("m.mat"), "A", FormatMatlabMat);
    EXPECT_THROW(v.import_from_file(file("m.mat"), "A", FormatMatlabMat), Exception);
    EXPECT_EQ(v.get_size(), 2u);
}

using FileFailures = FileTest;

TEST_F(FileFailures, MissingAndUnwritableFiles)
{
    const std::string missing = file("missing");
    // The folders in this path do not exist and an export is not expected to create them, so
    // opening the file for writing must fail.
    const std::string unwritable = file("no/such/folder/file");
    auto m = example<CSCMatrix<double>>();
    SimpleVector<double> v(2);
    // Holds only the combinations that can be read at all; for a matrix, the two text formats are
    // refused whatever the file is.
    const std::vector<std::pair<std::function<void()>, IOException::IoDirection>> cases = {
        {[&] { m->import_from_file(missing, "A", FormatBson); }, IOException::DirectionRead},
        {[&] { m->import_from_file(missing, "A", FormatMatlabMat); }, IOException::DirectionRead},
        {[&] { v.import_from_file(missing, "b", FormatPlainAscii); }, IOException::DirectionRead},
        {[&] { v.import_from_file(missing, "b", FormatBson); }, IOException::DirectionRead},
        {[&] { v.import_from_file(missing, "b", FormatMatlabMat); }, IOException::DirectionRead},
    };
    for (const auto& [action, direction] : cases) {
        try {
            action();
            ADD_FAILURE() << "no failure";
        } catch (const IOException& e) {
            EXPECT_EQ(e.get_direction(), direction);
            EXPECT_EQ(e.get_filename(), missing);
        }
    }
    // Covers four formats for a matrix and a vector, eight exports in total, each of which must
    // name the file and the write direction.
    for (const MatrixExportFormat format :
         {FormatPlainAscii, FormatBson, FormatMatrixMarket, FormatMatlabMat}) {
        for (const std::function<void()>& action : std::vector<std::function<void()>>{
                 [&] { m->export_to_file(unwritable, "A", format); },
                 [&] { v.export_to_file(unwritable, "b", format); }}) {
            try {
                action();
                ADD_FAILURE() << "no failure for format " << format;
            } catch (const IOException& e) {
                EXPECT_EQ(e.get_direction(), IOException::DirectionWrite);
                EXPECT_EQ(e.get_filename(), unwritable);
            }
        }
    }
}

TEST_F(FileFailures, EmptyFilesAndFoldersCannotBeRead)
{
    write_file(file("empty"), "");
    // A folder is a different case from a missing file: on Linux it can be opened for reading, and
    // only the read itself fails.
    fs::create_directory(file("folder"));
    for (const std::string& name : {file("empty"), file("folder")}) {
        auto m = example<CSCMatrix<double>>();
        SimpleVector<double> v(2);
        const std::pair<const char*, std::function<void()>> cases[] = {
            {"BSON matrix", [&] { m->import_from_file(name, "A", FormatBson); }},
            {"MAT matrix", [&] { m->import_from_file(name, "A", FormatMatlabMat); }},
            {"BSON vector", [&] { v.import_from_file(name, "b", FormatBson); }},
            {"MAT vector", [&] { v.import_from_file(name, "b", FormatMatlabMat); }},
        };
        for (const auto& [what, action] : cases) {
            try {
                action();
                ADD_FAILURE() << what << " read from " << name;
            } catch (const IOException& e) {
                EXPECT_EQ(e.get_direction(), IOException::DirectionRead) << what;
                EXPECT_EQ(e.get_filename(), name) << what;
            } catch (const std::exception& e) {
                // Any other standard exception is reported with its text, and the loop goes on to
                // the remaining cases.
                ADD_FAILURE() << what << " from " << name << " failed otherwise: " << e.what();
            }
        }
        // Checked after all four failures, so none of them may have changed the matrix or the
        // vector.
        EXPECT_EQ(m->get(1, 0), 2.0);
        EXPECT_EQ(v.get_size(), 2u);
    }
}

TEST_F(FileFailures, FormatsThatAreNotReadBack)
{
    auto m = example<CSCMatrix<double>>();
    SimpleVector<double> v(2), empty;
    // The file "x" is never created. The expected texts therefore also show that the format is
    // refused before the file is looked for. The last row concerns a vector without a size, which
    // cannot be exported.
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[&] { m->import_from_file(file("x"), "A", FormatPlainAscii); },
         "Method not overriden: CSMatrix<Scalar>::import_from_file - Simple format"},
        {[&] { m->import_from_file(file("x"), "A", FormatMatrixMarket); },
         "Method not overriden: CSMatrix<Scalar>::import_from_file - Matrix Market"},
        {[&] { v.import_from_file(file("x"), "b", FormatMatrixMarket); },
         "Sorry, method not implemented so far: SimpleVector<Scalar>::import_from_file - Matrix "
         "Market"},
        {[&] { empty.export_to_file(file("x"), "b", FormatBson); },
         "Method not overriden: Vector<Scalar>::export_to_file"},
    };
    for (const auto& [action, text] : cases)
        EXPECT_EQ(message_of(action), text);
    // An unknown format writes nothing.
    m->export_to_file(file("unknown"), "A", static_cast<MatrixExportFormat>(7));
    EXPECT_FALSE(fs::exists(file("unknown")));
}

using SolverDumps = FileTest;

TEST_F(SolverDumps, IterationNamesLimitsAndTheLastOnly)
{
    auto m = example<CSCMatrix<double>>();
    SimpleVector<double> v(1);

    Mixins::MatrixRhsOutput<double> output;
    output.set_matrix_filename(file("Matrix"));
    output.set_rhs_filename(file("Rhs"));
    output.process_matrix_output(m.get(), 3);
    EXPECT_TRUE(fs::is_empty(dir)) << "dumps are off by default";

    output.output_matrix();
    // The second argument limits the dumps to iterations up to 2, so iteration 3 is skipped below
    // and iteration 2 is still written.
    output.output_rhs(false, 2);
    output.process_matrix_output(m.get(), 3);
    output.process_vector_output(&v, 3);
    output.process_vector_output(&v, 2);
    EXPECT_TRUE(fs::exists(file("Matrix_3")));
    EXPECT_FALSE(fs::exists(file("Rhs_3")));
    EXPECT_TRUE(fs::exists(file("Rhs_2")));

    // With only_last the iteration number is left out of the name, so there is one file, "Matrix",
    // instead of one for each iteration.
    output.output_matrix(/* only_last = */ true);
    output.set_matrix_export_format(FormatMatrixMarket);
    output.set_matrix_number_format("%g");
    output.process_matrix_output(m.get(), 4);
    EXPECT_FALSE(fs::exists(file("Matrix_4")));
    EXPECT_EQ(read_file(file("Matrix")),
              "%%MatrixMarket matrix coordinate real general\n2 2 2\n1 1 1\n2 1 2\n");

    output.set_rhs_export_format(FormatMatlabMat);
    output.set_rhs_varname("b0");
    // Without an iteration number the plain name "Rhs" is used, even though this vector output was
    // not switched to only_last.
    output.process_vector_output(&v);
    SimpleVector<double> back;
    // The import finds the variable only if the dump used the name set above.
    back.import_from_file(file("Rhs"), "b0", FormatMatlabMat);
    EXPECT_EQ(back.get_size(), 1u);
}
