#pragma once

#include "common/algebra/matrix_rhs_import_export.h"
#include "common/mixins.h"

namespace Vosmek::Algebra
{

/// A vector of `size` entries, such as the right-hand side of a linear system. Copying is a
/// decision: use assign_from().
template <typename Scalar>
class Vector : public Vosmek::Mixins::Loggable, public Mixins::MatrixRhsImportExport<Scalar>
{
public:
    explicit Vector(unsigned int size = 0);
    Vector(const Vector&) = delete;
    Vector& operator=(const Vector&) = delete;
    ~Vector() override;

    /// (Re)allocates n entries, all 0.
    virtual void alloc(unsigned int n) = 0;
    /// Releases the entries; the size becomes 0.
    virtual void free() = 0;
    /// Called after every assembly; does nothing for these kinds.
    virtual void finish();
    virtual Scalar get(unsigned int idx) const = 0;
    /// Copies the size entries into v.
    virtual void copy_to(Scalar* v) const = 0;
    virtual void zero() = 0;
    /// Multiplies every entry by -1.
    virtual void negate() = 0;
    virtual void set(unsigned int idx, Scalar y) = 0;
    /// Adds y[k] to entry idx[k] for k < n; for one thread at a time.
    virtual void add(unsigned int n, const unsigned int* idx, const Scalar* y) = 0;
    /// Adds y to entry idx. Safe to call from several threads at once unless concurrent
    /// additions are off.
    virtual void add(unsigned int idx, Scalar y) = 0;
    /// Copies size entries from v.
    virtual void assign_from(const Scalar* v);
    /// Copies the entries of a vector of the same size.
    /// @throws Exceptions::LengthException when the sizes differ.
    virtual void assign_from(const Vector<Scalar>* vec);
    /// Adds size entries of v, entry by entry.
    virtual void add_from(const Scalar* v);
    /// Adds the entries of a vector of the same size.
    /// @throws Exceptions::LengthException when the sizes differ.
    virtual void add_from(const Vector<Scalar>* vec);

    unsigned int get_size() const { return size; }

    /// Whether additions may come from several threads at once (the default). While it is off,
    /// the caller promises one adding thread, and the vector may add without atomic updates.
    void set_concurrent_additions(bool concurrent) { concurrent_additions = concurrent; }
    bool get_concurrent_additions() const { return concurrent_additions; }

protected:
    unsigned int size;
    bool concurrent_additions = true;
};

} // namespace Vosmek::Algebra
