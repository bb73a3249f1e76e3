#pragma once

#include "common/coefficient_functions.h"
#include "common/form_point.h"
#include "common/order_rules.h"
#include "vosmek2d/bdf2.h"
#include "vosmek2d/coordinate_values.h"
#include "vosmek2d/field.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/gradient_products.h"

#include <type_traits>
#include <vector>

/// The anatomy of a plug-in's generated forms. A named class (one line of a plug-in's class
/// table) derives from one of the templates below with its integrand; the template gives value
/// and ord from that one integrand, clone (a copy of the named class, sharing markers, values and
/// time table) and the reading of the markers' values.
///
/// An integrand derives from Kit::Integrand (form_point.h).
namespace Kit
{

namespace Detail
{

/// The point of a form's call: offsets fetched once (also where the integrand uses none), then
/// the numbers the integrand asks for.
template <typename Real, class I, class Form>
FormPoint<Real> formPoint(const Form& form, Vosmek::Vosmek2D::Func<Real>* const* u_ext,
                          Vosmek::Vosmek2D::Func<Real>* const* ext,
                          const Vosmek::Vosmek2D::Geom<Real>* geometry, Offset& offset)
{
    offset = form.weakForm()->offsetInfo(form.sourceMarker(), form.targetMarker());
    FormPoint<Real> p;
    p.geometry = geometry;
    p.ext = ext;
    p.quantities = offset.quant;
    p.solutions = u_ext;
    p.forms = offset.forms;
    p.volume = form.markerVolume();
    if constexpr (I::frequency)
        p.frequency = form.targetMarker()->fieldInfo()->frequency();
    if constexpr (I::sourceFrequency)
        p.frequency = form.sourceMarker()->fieldInfo()->frequency();
    p.sourceQuantities = offset.sourceQuant;
    p.sourceSolutions = offset.sourcePrevSol;
    p.sourceForms = offset.sourceForms;
    if constexpr (I::timeScheme || I::history) {
        p.timeTable = *form.timeDiscretisationTable();
        p.previousLevels = offset.prevSol;
        p.components = form.targetMarker()->fieldInfo()->numberOfSolutions();
    }
    if constexpr (I::timeScheme)
        p.alpha0 = p.timeTable->matrixFormCoefficient();
    return p;
}

/// Sums the integrand over the points; with a history, the time scheme's value of the previous
/// levels of component j at each point first (j is counted over the block, the levels over the
/// field's own components).
template <typename Real, class I, class Form>
Real sum(const Form& form, int n, const double* weights, FormPoint<Real>& p, int j,
         const Offset& offset)
{
    return sum<Real, I>(form, n, weights, p, j, offset, [](FormPoint<Real>&, int) {});
}

/// The same with what `atPoint(p, k)` sets at each point k first.
template <typename Real, class I, class Form, class AtPoint>
Real sum(const Form&, int n, const double* weights, FormPoint<Real>& p, int j, const Offset& offset,
         const AtPoint& atPoint)
{
    return integrate<Real>(n, weights, [&](int k) {
        p.k = k;
        atPoint(p, k);
        if constexpr (I::history)
            p.history = p.levels(j - offset.forms);
        if constexpr (I::historyOfTrial)
            p.history = p.u();
        return I()(p);
    });
}

} // namespace Detail

/// Access to the markers for the helpers above; the mixin keeps them protected.
template <typename Base> class MarkerAccess : public Base
{
public:
    using Base::Base;
    const Marker* sourceMarker() const { return this->m_markerSource; }
    const Marker* targetMarker() const { return this->m_markerTarget; }
};

/// A bilinear volume form: trial u, test v, the iterate U of its column j.
template <typename Scalar, template <typename> class Named, class I>
class MatrixFormVol : public MarkerAccess<MatrixFormVolZarvo<Scalar>>
{
public:
    MatrixFormVol(unsigned int i, unsigned int j, const WeakFormZarvo<Scalar>* weakForm)
        : MarkerAccess<MatrixFormVolZarvo<Scalar>>(i, j, weakForm)
    {
    }

    Scalar value(int n, double* wt, Vosmek::Vosmek2D::Func<Scalar>** u_ext,
                 Vosmek::Vosmek2D::Func<double>* u, Vosmek::Vosmek2D::Func<double>* v,
                 Vosmek::Vosmek2D::Geom<double>* e,
                 Vosmek::Vosmek2D::Func<Scalar>** ext) const override
    {
        if constexpr (gradientProduct || valueProduct) {
            // Summed as the element matrix of all pairs sums it (values below), so that both
            // give the same number.
            Offset offset;
            FormPoint<Scalar> p = pointOf(u_ext, e, ext, offset);
            Scalar sum = Scalar(0);
            for (int k = 0; k < n; ++k) {
                p.k = k;
                if constexpr (gradientProduct)
                    sum +=
                        (wt[k] * I::coefficient(p)) * (u->dx[k] * v->dx[k] + u->dy[k] * v->dy[k]);
                else
                    sum += (wt[k] * I::coefficient(p)) * (u->val[k] * v->val[k]);
            }
            return sum;
        } else {
            return evaluate<Scalar>(n, wt, u_ext, u, v, e, ext);
        }
    }
    /// The element matrix of all pairs in one call: the offsets and the per-call numbers are
    /// read once for the element instead of once per pair.
    bool values(int n, double* wt, Vosmek::Vosmek2D::Func<Scalar>** u_ext, int nu,
                Vosmek::Vosmek2D::Func<double>** u, int nv, Vosmek::Vosmek2D::Func<double>** v,
                Vosmek::Vosmek2D::Geom<double>* e, Vosmek::Vosmek2D::Func<Scalar>** ext, bool upper,
                Scalar* block) const override
    {
        Offset offset;
        FormPoint<Scalar> p = pointOf(u_ext, e, ext, offset);
        if constexpr (elementwise)
            if (I::elementMatrix(p, n, wt, nu, u, nv, v, block))
                return true;
        if constexpr (blockwise)
            if (I::elementBlock(p, n, wt, nu, u, nv, v, upper, block))
                return true;
        if constexpr (gradientProduct) {
            // Each assembly thread has its own scratch; the form itself stays unchanged.
            thread_local std::vector<double> weights;
            thread_local std::vector<double> scratch;
            weights.resize(static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k) {
                p.k = k;
                weights[k] = wt[k] * I::coefficient(p);
            }
            Vosmek::Vosmek2D::gradient_products(n, weights.data(), nu, u, nv, v, upper, block,
                                                scratch);
        } else if constexpr (valueProduct) {
            thread_local std::vector<double> weights;
            weights.resize(static_cast<std::size_t>(n));
            for (int k = 0; k < n; ++k) {
                p.k = k;
                weights[k] = wt[k] * I::coefficient(p);
            }
            for (int r = 0; r < nv; ++r) {
                const double* vr = v[r]->val;
                for (int c = upper ? r : 0; c < nu; ++c) {
                    const double* uc = u[c]->val;
                    double sum = 0.0;
                    for (int k = 0; k < n; ++k)
                        sum += weights[k] * (uc[k] * vr[k]);
                    block[r * nu + c] = sum;
                }
            }
        } else {
            for (int r = 0; r < nv; ++r)
                for (int c = upper ? r : 0; c < nu; ++c) {
                    p.trial = u[c];
                    p.test = v[r];
                    block[r * nu + c] = Detail::sum<Scalar, I>(*this, n, wt, p, this->j, offset);
                }
        }
        return true;
    }
    /// The integrand's answer at the points of the element (on real values only).
    bool vanishes(int n, Vosmek::Vosmek2D::Func<Scalar>** u_ext, Vosmek::Vosmek2D::Geom<double>* e,
                  Vosmek::Vosmek2D::Func<Scalar>** ext) const override
    {
        if constexpr (std::is_same_v<Scalar, double>) {
            Offset offset;
            return I::vanishes(n, pointOf(u_ext, e, ext, offset));
        } else {
            return false;
        }
    }
    Vosmek::Ord ord(int n, double* wt, Vosmek::Vosmek2D::Func<Vosmek::Ord>** u_ext,
                    Vosmek::Vosmek2D::Func<Vosmek::Ord>* u, Vosmek::Vosmek2D::Func<Vosmek::Ord>* v,
                    Vosmek::Vosmek2D::Geom<Vosmek::Ord>* e,
                    Vosmek::Vosmek2D::Func<Vosmek::Ord>** ext) const override
    {
        return evaluate<Vosmek::Ord>(n, wt, u_ext, u, v, e, ext);
    }
    Vosmek::Vosmek2D::MatrixFormVol<Scalar>* clone() const override
    {
        return new Named<Scalar>(static_cast<const Named<Scalar>&>(*this));
    }

private:
    /// Only double values take the paths of the gradient and value products (the engine's are
    /// real).
    static constexpr bool gradientProduct = I::gradientProduct && std::is_same_v<Scalar, double>;
    static constexpr bool valueProduct = I::valueProduct && std::is_same_v<Scalar, double>;
    static constexpr bool elementwise = I::elementwise && std::is_same_v<Scalar, double>;
    static constexpr bool blockwise = I::blockwise && std::is_same_v<Scalar, double>;

    template <typename Real>
    FormPoint<Real> pointOf(Vosmek::Vosmek2D::Func<Real>** u_ext, Vosmek::Vosmek2D::Geom<Real>* e,
                            Vosmek::Vosmek2D::Func<Real>** ext, Offset& offset) const
    {
        FormPoint<Real> p = Detail::formPoint<Real, I>(*this, u_ext, ext, e, offset);
        p.iterate = u_ext ? u_ext[this->j] : nullptr;
        return p;
    }

    template <typename Real, typename Trial>
    Real evaluate(int n, double* wt, Vosmek::Vosmek2D::Func<Real>** u_ext, Trial* u, Trial* v,
                  Vosmek::Vosmek2D::Geom<Real>* e, Vosmek::Vosmek2D::Func<Real>** ext) const
    {
        Offset offset;
        FormPoint<Real> p = pointOf(u_ext, e, ext, offset);
        p.trial = u;
        p.test = v;
        return Detail::sum<Real, I>(*this, n, wt, p, this->j, offset);
    }
};

/// A linear volume form: test v; the iterate U of its own j stands for the trial function of a
/// residual and is the iterate of a Jacobian-free term.
template <typename Scalar, template <typename> class Named, class I>
class VectorFormVol : public MarkerAccess<VectorFormVolZarvo<Scalar>>
{
public:
    VectorFormVol(unsigned int i, unsigned int j, const WeakFormZarvo<Scalar>* weakForm)
        : MarkerAccess<VectorFormVolZarvo<Scalar>>(i, weakForm), j(j)
    {
    }

    Scalar value(int n, double* wt, Vosmek::Vosmek2D::Func<Scalar>** u_ext,
                 Vosmek::Vosmek2D::Func<double>* v, Vosmek::Vosmek2D::Geom<double>* e,
                 Vosmek::Vosmek2D::Func<Scalar>** ext) const override
    {
        return evaluate<Scalar>(n, wt, u_ext, v, e, ext);
    }
    /// The offsets, the form's numbers and the history at each point once for all test
    /// functions; each value is the one `value` gives.
    bool values(int n, double* wt, Vosmek::Vosmek2D::Func<Scalar>** u_ext, int nv,
                Vosmek::Vosmek2D::Func<double>** v, Vosmek::Vosmek2D::Geom<double>* e,
                Vosmek::Vosmek2D::Func<Scalar>** ext, Scalar* out) const override
    {
        Offset offset;
        FormPoint<Scalar> p = Detail::formPoint<Scalar, I>(*this, u_ext, ext, e, offset);
        p.trial = p.iterate = u_ext ? u_ext[j] : nullptr;
        if constexpr (I::elementwise && std::is_same_v<Scalar, double>)
            if (I::elementVector(p, n, wt, nv, v, out))
                return true;
        if constexpr (I::history) {
            m_history.resize(n);
            for (int k = 0; k < n; k++) {
                p.k = k;
                m_history[k] = p.levels(j - offset.forms);
            }
        }
        for (int r = 0; r < nv; r++) {
            p.test = v[r];
            out[r] = integrate<Scalar>(n, wt, [&](int k) {
                p.k = k;
                if constexpr (I::history)
                    p.history = m_history[k];
                return I()(p);
            });
        }
        return true;
    }
    Vosmek::Ord ord(int n, double* wt, Vosmek::Vosmek2D::Func<Vosmek::Ord>** u_ext,
                    Vosmek::Vosmek2D::Func<Vosmek::Ord>* v, Vosmek::Vosmek2D::Geom<Vosmek::Ord>* e,
                    Vosmek::Vosmek2D::Func<Vosmek::Ord>** ext) const override
    {
        return evaluate<Vosmek::Ord>(n, wt, u_ext, v, e, ext);
    }
    Vosmek::Vosmek2D::VectorFormVol<Scalar>* clone() const override
    {
        return new Named<Scalar>(static_cast<const Named<Scalar>&>(*this));
    }

    using PreviousLevels = typename FormZarvoInterface<Scalar>::PreviousLevels;
    /// An integrand with a history is linear in it; one with the time scheme alone reads the
    /// iterate, which the form does not tell about.
    PreviousLevels previousLevels() const override
    {
        if constexpr (I::history)
            return PreviousLevels::Linear;
        else if constexpr (I::timeScheme)
            return PreviousLevels::Unknown;
        else
            return PreviousLevels::None;
    }
    MatrixFormVolZarvo<Scalar>*
    previousLevelsMatrixForm(const WeakFormZarvo<Scalar>* weakForm) const override;

    /// The component whose iterate or previous levels the form reads (the engine's linear forms
    /// keep none).
    unsigned int j;

private:
    /// The history at each point of the last call (each assembly thread has its own forms).
    mutable std::vector<Scalar> m_history;

    template <typename Real, typename Test>
    Real evaluate(int n, double* wt, Vosmek::Vosmek2D::Func<Real>** u_ext, Test* v,
                  Vosmek::Vosmek2D::Geom<Real>* e, Vosmek::Vosmek2D::Func<Real>** ext) const
    {
        Offset offset;
        FormPoint<Real> p = Detail::formPoint<Real, I>(*this, u_ext, ext, e, offset);
        p.test = v;
        p.trial = p.iterate = u_ext ? u_ext[j] : nullptr;
        return Detail::sum<Real, I>(*this, n, wt, p, j, offset);
    }
};

namespace Detail
{

/// The integrand of a history form with the trial function in place of the history.
template <class I> struct HistoryOfTrial : I {
    static constexpr bool history = false;
    static constexpr bool historyOfTrial = true;
};

/// The bilinear twin of a history form of integrand I: the form's value is the twin's matrix
/// times the coefficients of the history.
template <class I> struct HistoryMatrix {
    template <typename Scalar>
    class Form : public MatrixFormVol<Scalar, HistoryMatrix<I>::template Form, HistoryOfTrial<I>>
    {
    public:
        using MatrixFormVol<Scalar, HistoryMatrix<I>::template Form,
                            HistoryOfTrial<I>>::MatrixFormVol;
    };
};

} // namespace Detail

template <typename Scalar, template <typename> class Named, class I>
MatrixFormVolZarvo<Scalar>* VectorFormVol<Scalar, Named, I>::previousLevelsMatrixForm(
    const WeakFormZarvo<Scalar>* weakForm) const
{
    if constexpr (I::history) {
        auto* form =
            new typename Detail::HistoryMatrix<I>::template Form<Scalar>(this->i, j, weakForm);
        form->areas = this->areas;
        form->assemble_everywhere = this->assemble_everywhere;
        form->scaling_factor = this->scaling_factor;
        form->setMarkerVolume(this->markerVolume());
        form->setTimeDiscretisationTable(this->timeDiscretisationTable());
        form->setMarkerSource(this->m_markerSource);
        form->setMarkerTarget(this->m_markerTarget);
        return form;
    } else {
        (void)weakForm;
        return nullptr;
    }
}

/// The values of a boundary form's boundary that its integrand names, kept as pointers from
/// setMarkerTarget on (the boundary owns them) and read as numbers once per call. A value in the
/// coordinates (where the module lets it be one) is read at each point instead, from the numbers
/// that the thread that solves evaluated before the assembly (the weak form's CoordinateValues).
template <class I> class BoundaryValues
{
public:
    /// The numbers of the values in the coordinates at the points of one call, point by point.
    class Points
    {
    public:
        template <typename Real> void set(FormPoint<Real>& p, int k) const
        {
            if (m_real)
                p.boundaryReal = m_real[k];
            if (m_imag)
                p.boundaryImag = m_imag[k];
            for (std::size_t v = 0; v < I::boundaryValues.size(); ++v)
                if (m_list[v])
                    p.boundary[v] = m_list[v][k];
        }

    private:
        friend class BoundaryValues;
        const double* m_real = nullptr;
        const double* m_imag = nullptr;
        std::array<const double*, max_boundary_values> m_list{};
    };

    /// Takes the values; those in the coordinates are read from the weak form's numbers (none
    /// without a weak form: then every value gives its one number).
    /// @throws Vosmek::Exceptions::Exception ("m_values.contains(id)"); the values taken before
    ///         the missing one stay taken
    void take(const Marker& marker, const WeakFormZarvo<double>* weakForm)
    {
        // Plain tests: an id may be a field's array, whose address is no constant to compare with
        // null where the sanitizer checks null (see Kit::EssentialCondition).
        if (I::boundaryReal != nullptr)
            m_real = marker.valueNakedPtr(I::boundaryReal);
        if (I::boundaryImag != nullptr)
            m_imag = marker.valueNakedPtr(I::boundaryImag);
        constexpr std::size_t count = I::boundaryValues.size();
        static_assert(count <= max_boundary_values);
        if constexpr (count > 0)
            for (std::size_t k = 0; k < count; ++k)
                m_list[k] = marker.valueNakedPtr(I::boundaryValues[k]);

        m_points = nullptr;
        bool atPoints = atPointsOf(m_real) || atPointsOf(m_imag);
        for (std::size_t k = 0; k < count; ++k)
            atPoints = atPoints || atPointsOf(m_list[k]);
        if (atPoints && weakForm) {
            m_points = &weakForm->coordinateValues();
            m_points->setNeeded();
        }
    }

    template <typename Real> void read(FormPoint<Real>& p) const
    {
        if (m_real)
            p.boundaryReal = m_real->number();
        if (m_imag)
            p.boundaryImag = m_imag->number();
        constexpr std::size_t count = I::boundaryValues.size();
        if constexpr (count > 0)
            for (std::size_t k = 0; k < count; ++k)
                if (m_list[k])
                    p.boundary[k] = m_list[k]->number();
    }

    /// Some value is read at each point.
    bool readsPoints() const { return m_points != nullptr; }

    /// The numbers of the values in the coordinates at the n points of a call, on scratch of the
    /// calling thread that the next call replaces.
    /// @throws Vosmek::Exceptions::Exception as CoordinateValues::values
    Points at(int n, const Vosmek::Vosmek2D::Geom<double>* e) const
    {
        thread_local std::vector<double> scratch;
        scratch.resize(static_cast<std::size_t>(n) * (2 + I::boundaryValues.size()));
        Points points;
        std::size_t slot = 0;
        const auto numbers = [&](const Value* value) -> const double* {
            double* numbers = scratch.data() + static_cast<std::size_t>(n) * slot++;
            if (!atPointsOf(value))
                return nullptr;
            m_points->values(*value, n, e->x, e->y, numbers);
            return numbers;
        };
        points.m_real = numbers(m_real);
        points.m_imag = numbers(m_imag);
        for (std::size_t k = 0; k < I::boundaryValues.size(); ++k)
            points.m_list[k] = numbers(m_list[k]);
        return points;
    }

private:
    static bool atPointsOf(const Value* value) { return value && Kit::readsPoints(*value); }

    const Value* m_real = nullptr;
    const Value* m_imag = nullptr;
    std::array<const Value*, max_boundary_values> m_list{};
    CoordinateValues* m_points = nullptr;
};

namespace Detail
{

/// The sum of a boundary form over the points of a call, with the boundary's values read once,
/// or at each point where one is in the coordinates (whose order then counts as a polynomial's).
template <typename Real, class I, class Form>
Real boundarySum(const Form& form, const BoundaryValues<I>& values, int n, const double* weights,
                 FormPoint<Real>& p, int j, const Offset& offset)
{
    values.read(p);
    if (!values.readsPoints())
        return sum<Real, I>(form, n, weights, p, j, offset);
    if constexpr (std::is_same_v<Real, double>) {
        const typename BoundaryValues<I>::Points points = values.at(n, p.geometry);
        return sum<Real, I>(form, n, weights, p, j, offset,
                            [&](FormPoint<Real>& q, int k) { points.set(q, k); });
    } else {
        return sum<Real, I>(form, n, weights, p, j, offset) * Vosmek::Ord(coordinate_value_order);
    }
}

} // namespace Detail

/// A bilinear boundary form: trial u, test v, the iterate U of its column j and the numbers of the
/// boundary's values that the integrand names.
template <typename Scalar, template <typename> class Named, class I>
class MatrixFormSurf : public MarkerAccess<MatrixFormSurfZarvo<Scalar>>
{
public:
    MatrixFormSurf(unsigned int i, unsigned int j, const WeakFormZarvo<Scalar>* weakForm)
        : MarkerAccess<MatrixFormSurfZarvo<Scalar>>(i, j, weakForm)
    {
    }

    /// Stores the boundary, then takes its values.
    /// @throws Vosmek::Exceptions::Exception ("marker != nullptr", "m_values.contains(id)")
    void setMarkerTarget(const Marker* marker) override
    {
        FormZarvoInterface<Scalar>::setMarkerTarget(marker);
        m_values.take(*marker, this->weakForm());
    }

    Scalar value(int n, double* wt, Vosmek::Vosmek2D::Func<Scalar>** u_ext,
                 Vosmek::Vosmek2D::Func<double>* u, Vosmek::Vosmek2D::Func<double>* v,
                 Vosmek::Vosmek2D::Geom<double>* e,
                 Vosmek::Vosmek2D::Func<Scalar>** ext) const override
    {
        return evaluate<Scalar>(n, wt, u_ext, u, v, e, ext);
    }
    Vosmek::Ord ord(int n, double* wt, Vosmek::Vosmek2D::Func<Vosmek::Ord>** u_ext,
                    Vosmek::Vosmek2D::Func<Vosmek::Ord>* u, Vosmek::Vosmek2D::Func<Vosmek::Ord>* v,
                    Vosmek::Vosmek2D::Geom<Vosmek::Ord>* e,
                    Vosmek::Vosmek2D::Func<Vosmek::Ord>** ext) const override
    {
        return evaluate<Vosmek::Ord>(n, wt, u_ext, u, v, e, ext);
    }
    Vosmek::Vosmek2D::MatrixFormSurf<Scalar>* clone() const override
    {
        return new Named<Scalar>(static_cast<const Named<Scalar>&>(*this));
    }

private:
    template <typename Real, typename Trial>
    Real evaluate(int n, double* wt, Vosmek::Vosmek2D::Func<Real>** u_ext, Trial* u, Trial* v,
                  Vosmek::Vosmek2D::Geom<Real>* e, Vosmek::Vosmek2D::Func<Real>** ext) const
    {
        Offset offset;
        FormPoint<Real> p = Detail::formPoint<Real, I>(*this, u_ext, ext, e, offset);
        p.trial = u;
        p.test = v;
        p.iterate = u_ext ? u_ext[this->j] : nullptr;
        return Detail::boundarySum<Real, I>(*this, m_values, n, wt, p, this->j, offset);
    }

    BoundaryValues<I> m_values;
};

/// A linear boundary form: test v and the numbers of the boundary's values that the integrand
/// names, kept as pointers from setMarkerTarget on.
template <typename Scalar, template <typename> class Named, class I>
class VectorFormSurf : public MarkerAccess<VectorFormSurfZarvo<Scalar>>
{
public:
    VectorFormSurf(unsigned int i, unsigned int j, const WeakFormZarvo<Scalar>* weakForm)
        : MarkerAccess<VectorFormSurfZarvo<Scalar>>(i, weakForm), j(j)
    {
    }

    /// Stores the boundary, then takes its values.
    /// @throws Vosmek::Exceptions::Exception ("marker != nullptr", "m_values.contains(id)")
    void setMarkerTarget(const Marker* marker) override
    {
        FormZarvoInterface<Scalar>::setMarkerTarget(marker);
        m_values.take(*marker, this->weakForm());
    }

    Scalar value(int n, double* wt, Vosmek::Vosmek2D::Func<Scalar>** u_ext,
                 Vosmek::Vosmek2D::Func<double>* v, Vosmek::Vosmek2D::Geom<double>* e,
                 Vosmek::Vosmek2D::Func<Scalar>** ext) const override
    {
        return evaluate<Scalar>(n, wt, u_ext, v, e, ext);
    }
    Vosmek::Ord ord(int n, double* wt, Vosmek::Vosmek2D::Func<Vosmek::Ord>** u_ext,
                    Vosmek::Vosmek2D::Func<Vosmek::Ord>* v, Vosmek::Vosmek2D::Geom<Vosmek::Ord>* e,
                    Vosmek::Vosmek2D::Func<Vosmek::Ord>** ext) const override
    {
        return evaluate<Vosmek::Ord>(n, wt, u_ext, v, e, ext);
    }
    Vosmek::Vosmek2D::VectorFormSurf<Scalar>* clone() const override
    {
        return new Named<Scalar>(static_cast<const Named<Scalar>&>(*this));
    }

    using PreviousLevels = typename FormZarvoInterface<Scalar>::PreviousLevels;
    PreviousLevels previousLevels() const override
    {
        return I::history || I::timeScheme ? PreviousLevels::Unknown : PreviousLevels::None;
    }

    unsigned int j;

private:
    template <typename Real, typename Test>
    Real evaluate(int n, double* wt, Vosmek::Vosmek2D::Func<Real>** u_ext, Test* v,
                  Vosmek::Vosmek2D::Geom<Real>* e, Vosmek::Vosmek2D::Func<Real>** ext) const
    {
        Offset offset;
        FormPoint<Real> p = Detail::formPoint<Real, I>(*this, u_ext, ext, e, offset);
        p.test = v;
        p.trial = p.iterate = u_ext ? u_ext[j] : nullptr;
        return Detail::boundarySum<Real, I>(*this, m_values, n, wt, p, j, offset);
    }

    BoundaryValues<I> m_values;
};

} // namespace Kit
