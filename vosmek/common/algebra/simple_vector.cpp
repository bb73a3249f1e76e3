/*
 * Stores a dense vector in one owned array and does the entry-wise work on it, from zeroing and
 * adding to file transfer. alloc() drops the old array through free() and zeroes the new one, so
 * additions can start straight away. free() leaves size 0 and no array, which makes the loops over
 * size do nothing on an empty vector. Adding whole vectors goes entry by entry through the single
 * add(), which chooses between a plain and an atomic update.
 */
#include "common/algebra/simple_vector.h"

#include "common/algebra/matrix_files.h"
#include "common/exceptions.h"
#include "common/memory.h"

#include <algorithm>

namespace Vosmek::Algebra
{

template <typename Scalar> SimpleVector<Scalar>::SimpleVector() : Vector<Scalar>(0) {}

template <typename Scalar> SimpleVector<Scalar>::SimpleVector(unsigned int size) : Vector<Scalar>(0)
{
    if (size == 0)
        throw Exceptions::ValueException("size", size, 1);
    alloc(size);
}

template <typename Scalar> SimpleVector<Scalar>::~SimpleVector()
{
    // Virtual calls no longer reach a derived class here, so a class that holds more than the
    // array must release it in its own destructor, as ParalutionVector does.
    SimpleVector<Scalar>::free();
}

template <typename Scalar> void SimpleVector<Scalar>::alloc(unsigned int n)
{
    // This call is virtual: on a ParalutionVector it also releases the PETSc vector before the
    // entries under it are replaced.
    free();
    this->size = n;
    v = malloc_with_check<Scalar>(n, this);
    zero();
}

template <typename Scalar> void SimpleVector<Scalar>::free()
{
    delete[] v;
    v = nullptr;
    this->size = 0;
}

template <typename Scalar> void SimpleVector<Scalar>::copy_to(Scalar* out) const
{
    std::copy(v, v + this->size, out);
}

template <typename Scalar> void SimpleVector<Scalar>::zero()
{
    std::fill(v, v + this->size, Scalar(0));
}

template <typename Scalar> void SimpleVector<Scalar>::negate()
{
    for (unsigned int i = 0; i < this->size; i++)
        v[i] *= Scalar(-1);
}

template <typename Scalar>
void SimpleVector<Scalar>::add(unsigned int n, const unsigned int* idx, const Scalar* y)
{
    for (unsigned int k = 0; k < n; k++)
        v[idx[k]] += y[k];
}

template <typename Scalar> void SimpleVector<Scalar>::add(unsigned int idx, Scalar y)
{
    // With one adding thread the atomic update would be needless cost. With several, two may add
    // to the same entry at once, and without it one contribution could be lost: 1 and 2 added to 0
    // might leave 2 instead of 3.
    if (!this->concurrent_additions) {
        v[idx] += y;
        return;
    }
#pragma omp atomic
    v[idx] += y;
}

template <typename Scalar> void SimpleVector<Scalar>::assign_from(const Scalar* values)
{
    std::copy(values, values + this->size, v);
}

template <typename Scalar> void SimpleVector<Scalar>::assign_from(const Vector<Scalar>* vec)
{
    // copy_to() is given no length, so the sizes must agree first: copying 5 entries into an array
    // of 4 would write past its end.
    if (vec->get_size() != this->size)
        throw Exceptions::LengthException(1, vec->get_size(), this->size);
    vec->copy_to(v);
}

template <typename Scalar> void SimpleVector<Scalar>::add_from(const Scalar* values)
{
    for (unsigned int i = 0; i < this->size; i++)
        add(i, values[i]);
}

template <typename Scalar> void SimpleVector<Scalar>::add_from(const Vector<Scalar>* vec)
{
    if (vec->get_size() != this->size)
        throw Exceptions::LengthException(1, vec->get_size(), this->size);
    for (unsigned int i = 0; i < this->size; i++)
        add(i, vec->get(i));
}

template <typename Scalar>
void SimpleVector<Scalar>::export_to_file(const std::string& filename, const std::string& var_name,
                                          MatrixExportFormat format,
                                          const std::string& number_format) const
{
    if (v == nullptr)
        throw Exceptions::MethodNotOverridenException("Vector<Scalar>::export_to_file");
    MatrixFiles::write_vector(v, this->size, filename, var_name, format, number_format);
}

template <typename Scalar>
void SimpleVector<Scalar>::import_from_file(const std::string& filename,
                                            const std::string& var_name, MatrixExportFormat format)
{
    switch (format) {
    case FormatMatrixMarket:
        throw Exceptions::MethodNotImplementedException(
            "SimpleVector<Scalar>::import_from_file - Matrix Market");
    case FormatPlainAscii:
    case FormatBson:
    case FormatMatlabMat: {
        const std::vector<double> values = MatrixFiles::read_vector(filename, var_name, format);
        // The size comes from the file: a vector of 3 that reads 10 values ends with 10. Reading
        // comes before alloc(), so an exception while reading leaves the old entries in place.
        alloc(static_cast<unsigned int>(values.size()));
        std::copy(values.begin(), values.end(), v);
        break;
    }
    }
}

template class SimpleVector<double>;

} // namespace Vosmek::Algebra
