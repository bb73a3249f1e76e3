#pragma once

#include "common/ord.h"
#include "function/solution.h"

namespace Vosmek::Vosmek2D
{

/// A solution given by a formula of the physical coordinates instead of coefficients. Anything
/// that accepts a solution accepts it: projections, norms, error estimates, linearizers, filters.
///
/// Evaluation (done by Solution): the points of an element's quadrature are handed to
/// evaluate_points together, single points to evaluate_point; at every physical point a scalar
/// formula is asked for its derivatives and then its value, a vector formula for exact_function;
/// everything is multiplied by the scale factor, which `multiply` changes. The order of the
/// function on an element is `ord` at the element's centre.
///
/// Only the constant variants can be cloned and saved; other formulas refuse. An object that was
/// filled with coefficients (type COMPUTED, by loading) behaves as a plain Solution there.
template <typename Scalar> class ExactSolution : public Solution<Scalar>
{
public:
    /// An EXACT solution on `mesh` with scale factor 1.
    explicit ExactSolution(MeshSharedPtr mesh);
    ~ExactSolution() override;

    /// @return the number of components of the formula.
    virtual int get_component_count() const = 0;
    /// @return the integration order of the formula at the physical point (x, y).
    virtual Ord ord(double x, double y) const = 0;

    /// A plain Solution copied from this one when it holds coefficients.
    /// @throws Exceptions::Exception "Solution<Scalar>::clone() must be overridden in the case of
    /// exact solutions." for a formula.
    std::unique_ptr<MeshFunction<Scalar>> clone() const override;
    /// Saves a COMPUTED object as Solution does.
    /// @throws Exceptions::Exception "Arbitrary exact solution can not be saved to disk. Only
    /// constant one can. Project to a space to get a saveable solution." for a formula.
    void save(const char* filename) const override;
    /// As save.
    void save_bson(const char* filename) const override;

    /// The factor that multiplies every value and derivative the formula produces.
    Scalar get_exact_factor() const { return exact_factor; }
    void set_exact_factor(Scalar factor) { exact_factor = factor; }

    std::string getClassName() const override { return "ExactSolution"; }

protected:
    friend class Solution<Scalar>;

    /// Value and first derivatives of each component of the formula at a physical point, without
    /// the scale factor (entries of missing components are left alone).
    virtual void evaluate_point(double x, double y, Scalar value[2], Scalar dx[2],
                                Scalar dy[2]) const = 0;
    /// evaluate_point at the `np` physical points (x[i], y[i]): component l of point i goes to
    /// value[l][i], dx[l][i] and dy[l][i] (the arrays of missing components are not touched).
    /// This is the loop over the points, calling evaluate_point for each; a formula that evaluates
    /// many points at once more cheaply overrides it, with the values evaluate_point gives.
    virtual void evaluate_points(int np, const double* x, const double* y, Scalar* const value[2],
                                 Scalar* const dx[2], Scalar* const dy[2]) const;

    /// @throws the refusal of save for a formula.
    void refuse_save_unless_computed() const;

    Scalar exact_factor;
};

extern template class ExactSolution<double>;

} // namespace Vosmek::Vosmek2D
