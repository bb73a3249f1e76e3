#pragma once

#include "common/algebra/vector.h"

namespace Vosmek::Algebra
{

/// A vector kept in one array of `size` entries (malloc_with_check, owned by the vector).
template <typename Scalar> class SimpleVector : public Vector<Scalar>
{
public:
    /// An empty vector: size 0, no array.
    SimpleVector();
    /// A vector of size zeros.
    /// @throws Exceptions::ValueException for a size of 0.
    explicit SimpleVector(unsigned int size);
    ~SimpleVector() override;

    void alloc(unsigned int n) override;
    void free() override;
    Scalar get(unsigned int idx) const override { return v[idx]; }
    void copy_to(Scalar* out) const override;
    void zero() override;
    void negate() override;
    void set(unsigned int idx, Scalar y) override { v[idx] = y; }
    void add(unsigned int n, const unsigned int* idx, const Scalar* y) override;
    void add(unsigned int idx, Scalar y) override;
    void assign_from(const Scalar* values) override;
    void assign_from(const Vector<Scalar>* vec) override;
    void add_from(const Scalar* values) override;
    void add_from(const Vector<Scalar>* vec) override;

    /// @throws Exceptions::MethodNotOverridenException "Vector<Scalar>::export_to_file" when
    ///         the vector has no array.
    void export_to_file(const std::string& filename, const std::string& var_name,
                        MatrixExportFormat format,
                        const std::string& number_format = "%lf") const override;
    /// Reads FormatPlainAscii, FormatBson or FormatMatlabMat files.
    /// @throws Exceptions::MethodNotImplementedException for FormatMatrixMarket.
    void import_from_file(const std::string& filename, const std::string& var_name,
                          MatrixExportFormat format) override;

    /// The entries (null when there are none).
    Scalar* get_c_array() const { return v; }

protected:
    Scalar* v = nullptr;
};

} // namespace Vosmek::Algebra
