/*
 * Gives a form its starting state, on the any-marker with factor 1 and no weak form, and lets
 * callers change its area and weak form.
 */
#include "weakform/form.h"

#include "mesh/mesh.h"

namespace Vosmek::Vosmek2D
{

template <typename Scalar>
Form<Scalar>::Form(int i)
    : i(i), areas{VOSMEK_ANY}, assemble_everywhere(false), u_ext_offset(0), wf(nullptr),
      scaling_factor(1.0)
{
}

template <typename Scalar> Form<Scalar>::~Form() = default;

template <typename Scalar> void Form<Scalar>::set_area(const std::string& area)
{
    // Drops the any-marker as well as earlier areas.
    areas.clear();
    areas.push_back(area);
}

template <typename Scalar> void Form<Scalar>::set_weakform(WeakForm<Scalar>* wf)
{
    this->wf = wf;
}

template class Form<double>;

} // namespace Vosmek::Vosmek2D
