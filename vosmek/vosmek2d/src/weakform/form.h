#pragma once

#include "common/vector.h"

#include <memory>
#include <string>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class MeshFunction;
template <typename Scalar> class UExtFunction;
template <typename Scalar> class WeakForm;

/// Base of every form of a weak form: the equation it belongs to, where it is assembled, the
/// external functions it reads instead of the weak form's, and its scaling.
template <typename Scalar> class Form
{
public:
    /// A form of equation i, assembled everywhere (areas: the any-marker).
    explicit Form(int i = 0);
    virtual ~Form();

    /// Makes `area` (a user marker) the only area of the form.
    void set_area(const std::string& area);
    /// Sets the weak form the form belongs to (not owned).
    void set_weakform(WeakForm<Scalar>* wf);

    /// Equation (row block) index.
    unsigned int i;
    /// User markers on which the form is assembled: element markers for volume forms, boundary
    /// markers for surface forms; the any-marker means everywhere.
    Vosmek::vector<std::string> areas;
    /// The internal markers of `areas`, filled by WeakForm::convert_form_areas.
    Vosmek::vector<int> areas_internal;
    /// Set when `areas` holds the any-marker.
    bool assemble_everywhere;
    /// In Runge-Kutta assembly, the index of the first previous iterate passed to the form.
    int u_ext_offset;
    /// Form-level external mesh functions; when the form has these or user functions of its own,
    /// its external values come from its own lists instead of the weak form's.
    Vosmek::vector<std::shared_ptr<MeshFunction<Scalar>>> ext;
    /// Form-level user external functions.
    Vosmek::vector<std::shared_ptr<UExtFunction<Scalar>>> u_ext_fn;
    /// The owning weak form, set when the form is added or cloned.
    WeakForm<Scalar>* wf;
    /// Every value of the form is multiplied by it; a form whose factor is below 2^-26 in
    /// magnitude is not assembled.
    double scaling_factor;
    /// Set by a form whose values on an element do not depend on where the element lies: it
    /// reads no coordinates and no element id, only the functions, the weights and the markers.
    /// When every form of a weak form is so, condensed element systems are shared by the
    /// straight elements of the same shape, size, marker and assembly lists.
    bool position_independent = false;
    /// Set by a position-independent form whose values on an element stay the same when the
    /// element is scaled by one factor in every direction, as those of grad u . grad v do in the
    /// plane. When every form of a weak form is so, straight elements that differ only by a
    /// power of two in size share their condensed systems too: the weights and the gradients then
    /// scale by powers of two, which leaves their products the same to the last bit.
    bool scale_invariant = false;
};

extern template class Form<double>;

} // namespace Vosmek::Vosmek2D
