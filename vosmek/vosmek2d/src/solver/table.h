#pragma once

namespace Vosmek
{

/// A square table of coefficients: `size` rows of `size` doubles in one zero-filled block (the
/// row pointers first, then the rows). The table owns the block.
class Table
{
public:
    Table();
    /// A zero table of `size` stages.
    explicit Table(unsigned int size);
    Table(const Table& other);
    Table& operator=(const Table& other);
    virtual ~Table();

    /// Sets the size and replaces the matrix by a zero matrix of that size.
    /// @throws Exceptions::Exception when the block cannot be allocated.
    virtual void alloc(unsigned int size);

    unsigned int get_size() const { return size; }

protected:
    /// Number of stages (rows and columns of A).
    unsigned int size = 0;
    /// A[i][j]; null while the size is 0.
    double** A = nullptr;

private:
    void release_matrix();
};

} // namespace Vosmek
