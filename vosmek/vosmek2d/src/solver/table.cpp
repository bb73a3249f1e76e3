#include "solver/table.h"

#include "common/memory.h"

#include <cstdlib>
#include <cstring>

namespace Vosmek
{

Table::Table() = default;

Table::Table(unsigned int size)
{
    // The virtual call resolves to this class while the object is being built.
    Table::alloc(size);
}

Table::Table(const Table& other)
{
    Table::alloc(other.size);
    for (unsigned int i = 0; i < size; i++)
        std::memcpy(A[i], other.A[i], size * sizeof(double));
}

Table& Table::operator=(const Table& other)
{
    if (this != &other) {
        Table::alloc(other.size);
        for (unsigned int i = 0; i < size; i++)
            std::memcpy(A[i], other.A[i], size * sizeof(double));
    }
    return *this;
}

Table::~Table()
{
    release_matrix();
}

void Table::alloc(unsigned int size)
{
    release_matrix();
    this->size = 0;
    if (size == 0)
        return;
    // Row pointers followed by the rows, one block; the rows start right after the pointers, whose
    // size is a multiple of the alignment of double on every platform we build for.
    const std::size_t bytes = size * sizeof(double*) + std::size_t(size) * size * sizeof(double);
    A = malloc_with_check_direct_size<double*>(bytes);
    double* rows = reinterpret_cast<double*>(A + size);
    for (unsigned int i = 0; i < size; i++)
        A[i] = rows + std::size_t(i) * size;
    this->size = size;
}

void Table::release_matrix()
{
    std::free(A);
    A = nullptr;
    size = 0;
}

} // namespace Vosmek
