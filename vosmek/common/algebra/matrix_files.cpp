/*
 * Writes matrices and vectors to text, BSON and MAT files, and reads them back from BSON, MAT and,
 * for vectors, plain text. The functions at the end choose a writer or reader by format, and the
 * text writers get their number format checked before the file is opened. Readers copy the content
 * into vectors, and a matrix must pass check_structure() before it is returned, so its offsets and
 * row indices stay in range. File handles, MAT variables and BSON documents under construction
 * belong to owners that release them when an exception leaves a function.
 */
#include "common/algebra/matrix_files.h"

#include "common/exceptions.h"

#include <bson/bson.h>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <matio.h>
#include <memory>
#include <sys/stat.h>

namespace Vosmek::Algebra::MatrixFiles
{

namespace
{

using Exceptions::Exception;
using Exceptions::IOException;

// Ignores the result of fclose(), which is enough for files being read and for leaving on an
// exception; a written file must go through close_written(), or a failed last flush would pass
// unnoticed.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct MatCloser {
    void operator()(mat_t* mat) const { Mat_Close(mat); }
};
using MatPtr = std::unique_ptr<mat_t, MatCloser>;

struct MatVarFreer {
    void operator()(matvar_t* var) const { Mat_VarFree(var); }
};
using MatVarPtr = std::unique_ptr<matvar_t, MatVarFreer>;

/// A BSON document under construction, destroyed with its owner.
class BsonDocument
{
public:
    BsonDocument() { bson_init(&doc); }
    BsonDocument(const BsonDocument&) = delete;
    BsonDocument& operator=(const BsonDocument&) = delete;
    ~BsonDocument() { bson_destroy(&doc); }
    bson_t* get() { return &doc; }

private:
    bson_t doc;
};

// ---------------------------------------------------------------------------------------------
// Text output

/// Opens a text file for writing.
FilePtr open_for_writing(const std::string& filename, const char* mode)
{
    // The modes passed here, w and wb, empty an existing file at once, so whatever can be checked
    // beforehand has to be checked before this call.
    FilePtr f(std::fopen(filename.c_str(), mode));
    if (!f)
        throw IOException(IOException::DirectionWrite, filename.c_str());
    return f;
}

/// Closes a written file; a write error anywhere before (a full disk) fails here.
void close_written(FilePtr f, const std::string& filename)
{
    // The error flag is read first because the stream no longer exists after fclose(). release()
    // gives up ownership, so the deleter does not close a second time, and fclose() stands first
    // in the condition so that it runs even when an earlier write failed.
    const bool failed = std::ferror(f.get()) != 0;
    if (std::fclose(f.release()) != 0 || failed)
        throw IOException(IOException::DirectionWrite, filename.c_str());
}

// The format has been checked to hold exactly one conversion for a double.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void print_number(std::FILE* f, const std::string& number_format, double value)
{
    std::fprintf(f, number_format.c_str(), value);
}
#pragma GCC diagnostic pop

const char* const matrix_market_header = "%%MatrixMarket matrix coordinate real general\n";

// Entries come out column by column in the order of Ai. With the number format %g, a value 2.5 in
// row 0 of column 2 becomes "1 3 2.5" for Matrix Market and "0 2 2.5" in the plain format.
void write_matrix_text(const ColumnsView& m, const std::string& filename,
                       const std::string& number_format, bool matrix_market)
{
    FilePtr f = open_for_writing(filename, "w");
    // Matrix Market counts from 1, the plain format from 0.
    const int base = matrix_market ? 1 : 0;
    if (matrix_market) {
        std::fputs(matrix_market_header, f.get());
        std::fprintf(f.get(), "%u %u %d\n", m.size, m.size, m.Ap[m.size]);
    }
    for (unsigned int col = 0; col < m.size; col++)
        for (int k = m.Ap[col]; k < m.Ap[col + 1]; k++) {
            std::fprintf(f.get(), "%d %d ", m.Ai[k] + base, static_cast<int>(col) + base);
            print_number(f.get(), number_format, m.Ax[k]);
            std::fputc('\n', f.get());
        }
    close_written(std::move(f), filename);
}

void write_vector_text(const double* v, unsigned int size, const std::string& filename,
                       const std::string& number_format, bool matrix_market)
{
    FilePtr f = open_for_writing(filename, "w");
    // Matrix Market gets the vector as a matrix of one column that lists its zeros too, so the
    // entry count equals size.
    if (matrix_market) {
        std::fputs(matrix_market_header, f.get());
        std::fprintf(f.get(), "%u 1 %u\n", size, size);
    }
    for (unsigned int i = 0; i < size; i++) {
        if (matrix_market)
            std::fprintf(f.get(), "%u %d ", i + 1, 1);
        print_number(f.get(), number_format, v[i]);
        std::fputc('\n', f.get());
    }
    close_written(std::move(f), filename);
}

// ---------------------------------------------------------------------------------------------
// BSON

void check_appended(bool ok, const std::string& filename)
{
    // libbson reports a failed append through its return value alone; an append without this check
    // would lose data silently.
    if (!ok)
        throw Exception("The BSON document for %s exceeds the largest size BSON allows.",
                        filename.c_str());
}

void write_bson(BsonDocument& doc, const std::string& filename)
{
    FilePtr f = open_for_writing(filename, "wb");
    // The result of fwrite() is not needed: a short write sets the error flag of the stream, which
    // close_written() examines.
    std::fwrite(bson_get_data(doc.get()), 1, doc.get()->len, f.get());
    close_written(std::move(f), filename);
}

/// Appends an array whose every element has the same key, as the exchange format wants it.
template <typename T, typename Append>
void append_array(BsonDocument& doc, const char* name, const char* element_key, const T* values,
                  unsigned int count, Append append, const std::string& filename)
{
    bson_t array;
    // Until the matching end call, elements go into array and doc itself must take no other
    // appends.
    check_appended(bson_append_array_begin(doc.get(), name, -1, &array), filename);
    for (unsigned int i = 0; i < count; i++)
        check_appended(append(&array, element_key, values[i]), filename);
    check_appended(bson_append_array_end(doc.get(), &array), filename);
}

bool append_int(bson_t* b, const char* key, int value)
{
    return bson_append_int32(b, key, -1, value);
}
bool append_double(bson_t* b, const char* key, double value)
{
    return bson_append_double(b, key, -1, value);
}

void write_matrix_bson(const ColumnsView& m, const std::string& filename)
{
    const unsigned int nnz = m.Ap[m.size];
    BsonDocument doc;
    check_appended(bson_append_int32(doc.get(), "size", -1, static_cast<int>(m.size)), filename);
    check_appended(bson_append_int32(doc.get(), "nnz", -1, static_cast<int>(nnz)), filename);
    // The closing offset equals "nnz" and is not stored.
    append_array(doc, "Ap", "p", m.Ap, m.size, append_int, filename);
    append_array(doc, "Ai", "i", m.Ai, nnz, append_int, filename);
    append_array(doc, "Ax", "x", m.Ax, nnz, append_double, filename);
    write_bson(doc, filename);
}

void write_vector_bson(const double* v, unsigned int size, const std::string& filename)
{
    BsonDocument doc;
    check_appended(bson_append_int32(doc.get(), "size", -1, static_cast<int>(size)), filename);
    append_array(doc, "v", "v_i", v, size, append_double, filename);
    write_bson(doc, filename);
}

/// The bytes of a whole regular file.
/// @throws IOException (read) when the file cannot be opened or read, or is no regular file (a
///         folder, a device).
std::vector<char> read_whole_file(const std::string& filename)
{
    FilePtr f(std::fopen(filename.c_str(), "rb"));
    struct stat status {
    };
    // Opening a folder for reading can succeed, hence the look at the file type. The null test has
    // to come first because fileno() needs an open stream, and fstat() asks about the file
    // actually opened, whatever its name refers to by then.
    if (!f || fstat(fileno(f.get()), &status) != 0 || !S_ISREG(status.st_mode))
        throw IOException(IOException::DirectionRead, filename.c_str());
    std::vector<char> data;
    char block[1 << 16];
    std::size_t got;
    // fread() returns 0 both at the end and on an error; ferror() below tells the two apart, so a
    // partly read file is not returned.
    while ((got = std::fread(block, 1, sizeof block, f.get())) > 0)
        data.insert(data.end(), block, block + got);
    if (std::ferror(f.get()))
        throw IOException(IOException::DirectionRead, filename.c_str());
    return data;
}

/// A whole file read into memory and checked to be one well-formed BSON document.
class BsonFile
{
public:
    /// @throws IOException (read) when the file cannot be read or is empty.
    /// @throws Exception when it is not one BSON document.
    explicit BsonFile(const std::string& filename)
        : filename(filename), data(read_whole_file(filename))
    {
        // An empty file holds no document at all (and libbson must not see a null buffer).
        if (data.empty())
            throw IOException(IOException::DirectionRead, filename.c_str());
        size_t offset = 0;
        // bson_init_static() copies nothing: doc points into data, which must stay unchanged as
        // long as doc is read. It also compares the length stated in the document with the size of
        // the buffer, so trailing bytes are refused; bson_validate() then walks the elements.
        if (!bson_init_static(&doc, reinterpret_cast<const uint8_t*>(data.data()), data.size()) ||
            !bson_validate(&doc, BSON_VALIDATE_NONE, &offset))
            fail("it is not a BSON document");
    }
    BsonFile(const BsonFile&) = delete;
    BsonFile& operator=(const BsonFile&) = delete;

    [[noreturn]] void fail(const char* reason) const
    {
        throw Exception("The file %s cannot be read: %s.", filename.c_str(), reason);
    }

    /// The integer element key, stored as an int32 (or a double, converted).
    int get_count(const char* key) const
    {
        bson_iter_t it;
        long long value = 0;
        if (!bson_iter_init_find(&it, &doc, key) || !as_integer(it, value))
            fail_missing(key, "a number");
        // Counts are used as int sizes and offsets, so -1 and 3000000000 are refused here and the
        // cast below loses nothing.
        if (value < 0 || value > std::numeric_limits<int>::max())
            fail_missing(key, "a count");
        return static_cast<int>(value);
    }

    /// The first count elements of the array key, converted to T (the element keys do not
    /// matter).
    template <typename T> std::vector<T> get_array(const char* key, int count) const
    {
        bson_iter_t it, child;
        if (!bson_iter_init_find(&it, &doc, key) || !BSON_ITER_HOLDS_ARRAY(&it) ||
            !bson_iter_recurse(&it, &child))
            fail_missing(key, "an array");
        std::vector<T> values;
        // The vector grows with the elements found and is not reserved for count, so a file that
        // announces two billion entries but holds three fails below without a huge allocation.
        // Elements beyond count are left unread.
        while (static_cast<int>(values.size()) < count && bson_iter_next(&child)) {
            T value;
            if (!convert(child, value))
                fail_missing(key, "an array of numbers");
            values.push_back(value);
        }
        if (static_cast<int>(values.size()) < count)
            fail_missing(key, "an array as long as announced");
        return values;
    }

private:
    [[noreturn]] void fail_missing(const char* key, const char* what) const
    {
        throw Exception("The file %s cannot be read: \"%s\" is not %s.", filename.c_str(), key,
                        what);
    }

    static bool as_integer(const bson_iter_t& it, long long& value)
    {
        if (BSON_ITER_HOLDS_INT32(&it))
            value = bson_iter_int32(&it);
        else if (BSON_ITER_HOLDS_INT64(&it))
            value = bson_iter_int64(&it);
        else if (BSON_ITER_HOLDS_DOUBLE(&it)) {
            const double d = bson_iter_double(&it);
            // Written so that NaN, for which both comparisons are false, is refused too. The
            // bounds lie inside the range of long long, where the cast is defined; it drops
            // fractions, so 3.7 gives 3.
            if (!(d > -1e18 && d < 1e18))
                return false;
            value = static_cast<long long>(d);
        } else
            return false;
        return true;
    }

    static bool convert(const bson_iter_t& it, int& value)
    {
        long long v = 0;
        // The range is tested in long long before the cast: 2147483648 is refused instead of
        // turning negative.
        if (!as_integer(it, v) || v < std::numeric_limits<int>::min() ||
            v > std::numeric_limits<int>::max())
            return false;
        value = static_cast<int>(v);
        return true;
    }

    static bool convert(const bson_iter_t& it, double& value)
    {
        if (BSON_ITER_HOLDS_DOUBLE(&it))
            value = bson_iter_double(&it);
        else if (BSON_ITER_HOLDS_INT32(&it))
            value = bson_iter_int32(&it);
        else if (BSON_ITER_HOLDS_INT64(&it))
            value = static_cast<double>(bson_iter_int64(&it));
        else
            return false;
        return true;
    }

    std::string filename;
    std::vector<char> data;
    bson_t doc;
};

/// Checks that a matrix read from a file can be used without reading outside its arrays.
void check_structure(const ColumnsData& m, const std::string& filename)
{
    auto fail = [&](const char* reason) {
        throw Exception("The file %s cannot be read: %s.", filename.c_str(), reason);
    };
    const int nnz = static_cast<int>(m.Ai.size());
    // Lengths come first because the next check reads Ap[size]. A valid example of size 3: Ap = 0
    // 2 2 3 with Ai = 0 2 1 has two entries in column 0, none in column 1 and one in column 2.
    if (m.Ap.size() != m.size + 1 || m.Ax.size() != m.Ai.size())
        fail("the matrix arrays have inconsistent lengths");
    if (m.Ap[0] != 0 || m.Ap[m.size] != nnz)
        fail("the column offsets do not run from 0 to the number of entries");
    // All offsets first: offsets that rise past the entry count and fall back later would
    // otherwise lead the row check outside the row indices.
    for (unsigned int col = 0; col < m.size; col++)
        if (m.Ap[col] > m.Ap[col + 1])
            fail("the column offsets are not ascending");
    for (unsigned int col = 0; col < m.size; col++)
        for (int k = m.Ap[col]; k < m.Ap[col + 1]; k++) {
            if (m.Ai[k] < 0 || m.Ai[k] >= static_cast<int>(m.size))
                fail("a row index lies outside the matrix");
            // The first entry of a column is exempt: Ai[k - 1] would belong to an earlier column
            // or, for k = 0, lie before the array. Equal neighbours are refused too, so no
            // position is stored twice.
            if (k > m.Ap[col] && m.Ai[k] <= m.Ai[k - 1])
                fail("the row indices of a column are not strictly ascending");
        }
}

ColumnsData read_matrix_bson(const std::string& filename)
{
    BsonFile file(filename);
    ColumnsData m;
    const int size = file.get_count("size");
    const int nnz = file.get_count("nnz");
    m.size = size;
    m.Ap = file.get_array<int>("Ap", size);
    // Restores the closing offset that the file leaves out: offsets stored as 0 2 with an nnz of 3
    // become 0 2 3.
    m.Ap.push_back(nnz);
    m.Ai = file.get_array<int>("Ai", nnz);
    m.Ax = file.get_array<double>("Ax", nnz);
    check_structure(m, filename);
    return m;
}

std::vector<double> read_vector_bson(const std::string& filename)
{
    BsonFile file(filename);
    return file.get_array<double>("v", file.get_count("size"));
}

// ---------------------------------------------------------------------------------------------
// MAT version 5

/// Creates the variable (which only references data) and writes it compressed.
void write_mat_variable(const std::string& filename, const std::string& var_name,
                        matio_classes class_type, size_t rows, size_t cols, void* data)
{
    MatPtr mat(Mat_CreateVer(filename.c_str(), "", MAT_FT_MAT5));
    if (!mat)
        throw IOException(IOException::DirectionWrite, filename.c_str());
    size_t dims[2] = {rows, cols};
    // For a sparse variable, data points to a mat_sparse_t, and MAT_T_DOUBLE describes the values
    // inside it.
    MatVarPtr var(Mat_VarCreate(var_name.c_str(), class_type, MAT_T_DOUBLE, 2, dims, data,
                                MAT_F_DONT_COPY_DATA));
    if (!var || Mat_VarWrite(mat.get(), var.get(), MAT_COMPRESSION_ZLIB) != 0)
        throw IOException(IOException::DirectionWrite, filename.c_str());
}

void write_matrix_mat(const ColumnsView& m, const std::string& filename,
                      const std::string& var_name)
{
    const mat_uint32_t nnz = m.Ap[m.size];
    // The variable only borrows the arrays: matio reads them while writing and never changes
    // them. Row indices and offsets are non-negative, so their bits mean the same unsigned.
    mat_sparse_t sparse{};
    sparse.nzmax = nnz;
    sparse.ir = reinterpret_cast<mat_uint32_t*>(const_cast<int*>(m.Ai));
    sparse.nir = nnz;
    sparse.jc = reinterpret_cast<mat_uint32_t*>(const_cast<int*>(m.Ap));
    sparse.njc = m.size + 1;
    sparse.ndata = nnz;
    sparse.data = const_cast<double*>(m.Ax);
    // The address of a local is enough here, because the variable is written and freed before the
    // call returns.
    write_mat_variable(filename, var_name, MAT_C_SPARSE, m.size, m.size, &sparse);
}

void write_vector_mat(const double* v, unsigned int size, const std::string& filename,
                      const std::string& var_name)
{
    write_mat_variable(filename, var_name, MAT_C_DOUBLE, size, 1, const_cast<double*>(v));
}

/// Opens the file read-only and reads the variable.
MatVarPtr read_mat_variable(const std::string& filename, const std::string& var_name)
{
    MatPtr mat(Mat_Open(filename.c_str(), MAT_ACC_RDONLY));
    if (!mat)
        throw IOException(IOException::DirectionRead, filename.c_str());
    // Mat_VarRead() loads the data into memory, so the variable stays usable after mat closes the
    // file on return. A name that the file does not hold ends in the same IOException as a failed
    // read.
    MatVarPtr var(Mat_VarRead(mat.get(), var_name.c_str()));
    if (!var)
        throw IOException(IOException::DirectionRead, filename.c_str());
    return var;
}

[[noreturn]] void fail_mat_variable(const std::string& filename, const std::string& var_name,
                                    const char* what)
{
    throw Exception("The variable %s of %s is not %s.", var_name.c_str(), filename.c_str(), what);
}

template <typename T>
void convert_values(const void* data, std::size_t n, std::vector<double>& values)
{
    const auto* typed = static_cast<const T*>(data);
    values.assign(typed, typed + n);
}

/// The first n values of a sparse variable as doubles. matio keeps the values of a sparse
/// matrix in the numeric type of the file (a double, a single, an integer of any width).
/// @return false for data of any other type
bool sparse_values(matio_types type, const void* data, std::size_t n, std::vector<double>& values)
{
    // Each case must name the C type as wide as the matio type; a wrong pairing would make
    // convert_values() step through data at the wrong distance.
    switch (type) {
    case MAT_T_DOUBLE:
        convert_values<double>(data, n, values);
        return true;
    case MAT_T_SINGLE:
        convert_values<float>(data, n, values);
        return true;
    case MAT_T_INT8:
        convert_values<mat_int8_t>(data, n, values);
        return true;
    case MAT_T_UINT8:
        convert_values<mat_uint8_t>(data, n, values);
        return true;
    case MAT_T_INT16:
        convert_values<mat_int16_t>(data, n, values);
        return true;
    case MAT_T_UINT16:
        convert_values<mat_uint16_t>(data, n, values);
        return true;
    case MAT_T_INT32:
        convert_values<mat_int32_t>(data, n, values);
        return true;
    case MAT_T_UINT32:
        convert_values<mat_uint32_t>(data, n, values);
        return true;
    case MAT_T_INT64:
        convert_values<mat_int64_t>(data, n, values);
        return true;
    case MAT_T_UINT64:
        convert_values<mat_uint64_t>(data, n, values);
        return true;
    default:
        return false;
    }
}

ColumnsData read_matrix_mat(const std::string& filename, const std::string& var_name)
{
    MatVarPtr var = read_mat_variable(filename, var_name);
    // The pointer is not followed until the condition below has found the class to be sparse; for
    // other classes data points to something else.
    const auto* sparse = static_cast<const mat_sparse_t*>(var->data);
    // The order of the tests matters: rank is known to be 2 before dims[1] is read, and njc to be
    // at least 1 before 1 is subtracted, which would otherwise wrap around to a huge unsigned
    // number.
    if (var->class_type != MAT_C_SPARSE || var->isComplex || var->rank != 2 ||
        var->dims[0] != var->dims[1] || sparse == nullptr || sparse->njc < 1 ||
        sparse->njc - 1 != var->dims[1] || sparse->njc - 1 > std::numeric_limits<int>::max())
        fail_mat_variable(filename, var_name, "a square real sparse matrix");

    ColumnsData m;
    m.size = sparse->njc - 1;
    if (sparse->jc == nullptr)
        fail_mat_variable(filename, var_name, "a sparse matrix with column offsets");
    // The last offset counts the entries; a writer may reserve more row indices than that.
    const mat_uint32_t nnz = sparse->jc[m.size];
    // The count comes from the file, so it is held against both array lengths before anything is
    // copied by it: 5 entries with room for 8 pass and the first 5 are taken, while 5 entries with
    // 4 values are refused.
    if (nnz > sparse->nir || nnz > sparse->ndata ||
        nnz > static_cast<mat_uint32_t>(std::numeric_limits<int>::max()) ||
        (nnz > 0 && (sparse->ir == nullptr || sparse->data == nullptr)))
        fail_mat_variable(filename, var_name, "a sparse matrix with as many entries as announced");
    // The conversion from unsigned to int can turn oversized numbers negative; check_structure()
    // refuses them, since offsets must ascend from 0 and row indices must not be negative.
    m.Ap.assign(sparse->jc, sparse->jc + m.size + 1);
    m.Ai.assign(sparse->ir, sparse->ir + nnz);
    if (!sparse_values(var->data_type, sparse->data, nnz, m.Ax))
        fail_mat_variable(filename, var_name, "a sparse matrix of numbers");
    check_structure(m, filename);
    return m;
}

std::vector<double> read_vector_mat(const std::string& filename, const std::string& var_name)
{
    MatVarPtr var = read_mat_variable(filename, var_name);
    // A variable of 0 rows may come without data and gives an empty vector; otherwise at least one
    // column and a data pointer are required.
    if (var->class_type != MAT_C_DOUBLE || var->isComplex || var->rank != 2 ||
        (var->dims[0] > 0 && (var->dims[1] == 0 || var->data == nullptr)))
        fail_mat_variable(filename, var_name, "a real full matrix");
    const auto* data = static_cast<const double*>(var->data);
    // Full matrices are stored by column, so these values are the first column: a 3 by 2 variable
    // yields its first three values.
    return std::vector<double>(data, data + var->dims[0]);
}

// ---------------------------------------------------------------------------------------------
// Plain text vectors

std::vector<double> read_vector_text(const std::string& filename)
{
    std::ifstream in(filename);
    if (!in)
        throw IOException(IOException::DirectionRead, filename.c_str());
    std::vector<double> values;
    std::string line;
    int line_number = 0;
    while (std::getline(in, line)) {
        line_number++;
        const char* begin = line.data();
        const char* end = begin + line.size();
        // Trimming also removes the carriage return of files with CR LF line ends. The cast is
        // needed because isspace() is undefined for negative char values.
        while (begin < end && std::isspace(static_cast<unsigned char>(*begin)))
            begin++;
        while (end > begin && std::isspace(static_cast<unsigned char>(end[-1])))
            end--;
        if (begin == end)
            continue;
        // from_chars() does not accept a leading plus sign, though a number format such as %+f
        // writes one.
        if (*begin == '+')
            begin++;
        double value = 0;
        // from_chars() ignores the locale, so the decimal separator is a point everywhere. The
        // number must use up the whole line: "1.5 2" stops at the space and is refused.
        const auto result = std::from_chars(begin, end, value);
        if (result.ec != std::errc() || result.ptr != end)
            throw Exception("The file %s cannot be read: line %d is not a number.",
                            filename.c_str(), line_number);
        values.push_back(value);
    }
    if (in.bad())
        throw IOException(IOException::DirectionRead, filename.c_str());
    return values;
}

} // namespace

// Guards fprintf(), which relies on its format: a second conversion, or one of another type, would
// read arguments that were not passed. The scan takes flags, width, precision, an optional l and
// the conversion letter in turn; %10.3lf passes, while %d, %*f, %Lf and "%f %f" are refused. Plain
// text around the conversion is allowed.
void check_number_format(const std::string& number_format)
{
    int conversions = 0;
    bool valid = true;
    const std::size_t n = number_format.size();
    for (std::size_t i = 0; i < n && valid; i++) {
        if (number_format[i] != '%')
            continue;
        // A doubled percent sign prints one and takes no argument, so it does not count as a
        // conversion.
        if (++i < n && number_format[i] == '%')
            continue;
        // strchr() also finds the terminating zero of its list, so a zero character in the format
        // has to be excluded separately.
        while (i < n && std::strchr("-+ #0", number_format[i]) != nullptr && number_format[i])
            i++;
        while (i < n && std::isdigit(static_cast<unsigned char>(number_format[i])))
            i++;
        if (i < n && number_format[i] == '.') {
            i++;
            while (i < n && std::isdigit(static_cast<unsigned char>(number_format[i])))
                i++;
        }
        if (i < n && number_format[i] == 'l')
            i++;
        valid = i < n && std::strchr("fFeEgGaA", number_format[i]) != nullptr &&
                number_format[i] != '\0';
        conversions++;
    }
    if (!valid || conversions != 1)
        throw Exception("The number format \"%s\" is not a printf conversion of one double.",
                        number_format.c_str());
}

void write_matrix(const ColumnsView& matrix, const std::string& filename,
                  const std::string& var_name, MatrixExportFormat format,
                  const std::string& number_format)
{
    switch (format) {
    case FormatPlainAscii:
    case FormatMatrixMarket:
        // Checked before the writer opens the file, so that a bad number format leaves an existing
        // file as it was.
        check_number_format(number_format);
        write_matrix_text(matrix, filename, number_format, format == FormatMatrixMarket);
        break;
    case FormatBson:
        write_matrix_bson(matrix, filename);
        break;
    case FormatMatlabMat:
        write_matrix_mat(matrix, filename, var_name);
        break;
    }
}

ColumnsData read_matrix(const std::string& filename, const std::string& var_name,
                        MatrixExportFormat format)
{
    // Anything but FormatMatlabMat is parsed as BSON, so the text formats have to be turned away
    // by the caller.
    if (format == FormatMatlabMat)
        return read_matrix_mat(filename, var_name);
    return read_matrix_bson(filename);
}

void write_vector(const double* v, unsigned int size, const std::string& filename,
                  const std::string& var_name, MatrixExportFormat format,
                  const std::string& number_format)
{
    switch (format) {
    case FormatPlainAscii:
    case FormatMatrixMarket:
        check_number_format(number_format);
        write_vector_text(v, size, filename, number_format, format == FormatMatrixMarket);
        break;
    case FormatBson:
        write_vector_bson(v, size, filename);
        break;
    case FormatMatlabMat:
        write_vector_mat(v, size, filename, var_name);
        break;
    }
}

std::vector<double> read_vector(const std::string& filename, const std::string& var_name,
                                MatrixExportFormat format)
{
    switch (format) {
    case FormatPlainAscii:
        return read_vector_text(filename);
    case FormatMatlabMat:
        return read_vector_mat(filename, var_name);
    // Formats without a case of their own are parsed as BSON, where var_name plays no part.
    default:
        return read_vector_bson(filename);
    }
}

} // namespace Vosmek::Algebra::MatrixFiles
