/*
 * Collects the forms of a system of equations, validates them on entry, and reproduces them for
 * the threads that assemble. Each form sits in two lists: `forms`, which owns it and keeps the
 * order of addition, and one list for its kind, which only refers to it. A per-thread copy takes
 * two steps: clone yields an object without forms that still shares the external functions, then
 * clone_members fills in the forms and replaces the shared mesh functions by deep copies. The
 * forms' user markers become internal ones in convert_form_areas, which needs the spaces in
 * equation order.
 */
#include "weakform/weakform.h"

#include "common/exceptions.h"
#include "function/solution.h"
#include "mesh/mesh.h"
#include "space/space.h"
#include "weakform/matrix_form_dg.h"
#include "weakform/matrix_form_surf.h"
#include "weakform/matrix_form_vol.h"
#include "weakform/vector_form_dg.h"
#include "weakform/vector_form_surf.h"
#include "weakform/vector_form_vol.h"

#include <atomic>
#include <cmath>

namespace Vosmek::Vosmek2D
{

namespace
{

/// Forms whose scaling factor is smaller than this (2^-26, the square root of the machine
/// epsilon) contribute nothing that survives round-off.
constexpr double negligible_scaling = 1.4901161193847656e-08;

/// More volume matrix forms than this usually means forms are added in a loop by mistake.
constexpr std::size_t many_forms = 100;

/// Set by the first default clone of the process.
std::atomic<bool> default_clone_warned{false};

} // namespace

template <typename Scalar>
WeakForm<Scalar>::WeakForm(unsigned int neq, bool mat_free)
    : Vosmek::Mixins::Loggable(false, nullptr), current_time(0.0), current_time_step(0.0), neq(neq),
      is_matfree(mat_free)
{
}

// The form lists are absent from the initialisers and so start empty; external functions are
// shared by pointer until clone_members replaces the mesh functions with copies.
template <typename Scalar>
WeakForm<Scalar>::WeakForm(const WeakForm& other)
    : Vosmek::Mixins::IntegrableWithGlobalOrder(other), Vosmek::Mixins::Loggable(other),
      ext(other.ext), u_ext_fn(other.u_ext_fn), current_time(other.current_time),
      current_time_step(other.current_time_step), neq(other.neq), is_matfree(other.is_matfree)
{
}

template <typename Scalar> WeakForm<Scalar>::~WeakForm()
{
    delete_forms();
    ext.clear();
    u_ext_fn.clear();
}

template <typename Scalar> void WeakForm<Scalar>::delete_forms()
{
    // Deletes through the owning list alone, because the lists by kind hold the same pointers;
    // clearing all of them afterwards leaves none dangling.
    for (Form<Scalar>* form : forms)
        delete form;
    clear_forms();
}

template <typename Scalar> void WeakForm<Scalar>::clear_forms()
{
    forms.clear();
    mfvol.clear();
    mfsurf.clear();
    mfDG.clear();
    vfvol.clear();
    vfsurf.clear();
    vfDG.clear();
}

template <typename Scalar> void WeakForm<Scalar>::set_active_state(Element**) {}

template <typename Scalar> void WeakForm<Scalar>::set_active_edge_state(Element**, int) {}

template <typename Scalar> void WeakForm<Scalar>::set_active_DG_state(Element**, int) {}

template <typename Scalar> double WeakForm<Scalar>::get_current_time() const
{
    return current_time;
}

template <typename Scalar> double WeakForm<Scalar>::get_current_time_step() const
{
    return current_time_step;
}

template <typename Scalar> void WeakForm<Scalar>::check_equation(unsigned int index) const
{
    // With neq = 2 the indices 0 and 1 pass. The index is unsigned, so a negative number converted
    // to it becomes huge and is rejected too.
    if (index >= neq)
        throw Exceptions::Exception("Invalid equation number.");
}

// Last step of every add_ operation, after the checks. From here on the destructor deletes the
// form, so the same pointer must not be added twice or deleted by the caller.
template <typename Scalar> void WeakForm<Scalar>::take_form(Form<Scalar>* form)
{
    form->set_weakform(this);
    forms.push_back(form);
}

template <typename Scalar> void WeakForm<Scalar>::add_matrix_form(MatrixFormVol<Scalar>* form)
{
    if (form == nullptr)
        throw Exceptions::NullException(0);
    // All checks come before the first push_back, so a rejected form is in no list and ownership
    // has not moved.
    check_equation(form->i);
    check_equation(form->j);
    if (form->sym < -1 || form->sym > 1)
        throw Exceptions::Exception("\"sym\" must be -1, 0 or 1.");
    // The mirrored block of (i, i) is the block itself, so there is no second block to receive the
    // opposite sign. A diagonal form may still be marked symmetric.
    if (form->sym < 0 && form->i == form->j)
        throw Exceptions::Exception("Only off-diagonal forms can be antisymmetric.");
    // The size is read before the new form is added: the 101st form sees 100 and passes silently,
    // the 102nd sees 101 and warns, as does each later one. The form is added regardless.
    if (mfvol.size() > many_forms)
        this->warn("Large number of forms (> 100). Is this the intent?");
    mfvol.push_back(form);
    take_form(form);
}

template <typename Scalar> void WeakForm<Scalar>::add_matrix_form_surf(MatrixFormSurf<Scalar>* form)
{
    if (form == nullptr)
        throw Exceptions::NullException(0);
    check_equation(form->i);
    check_equation(form->j);
    mfsurf.push_back(form);
    take_form(form);
}

template <typename Scalar> void WeakForm<Scalar>::add_vector_form(VectorFormVol<Scalar>* form)
{
    if (form == nullptr)
        throw Exceptions::NullException(0);
    check_equation(form->i);
    vfvol.push_back(form);
    take_form(form);
}

template <typename Scalar> void WeakForm<Scalar>::add_vector_form_surf(VectorFormSurf<Scalar>* form)
{
    if (form == nullptr)
        throw Exceptions::NullException(0);
    check_equation(form->i);
    vfsurf.push_back(form);
    take_form(form);
}

template <typename Scalar> void WeakForm<Scalar>::add_matrix_form_DG(MatrixFormDG<Scalar>* form)
{
    if (form == nullptr)
        throw Exceptions::NullException(0);
    check_equation(form->i);
    check_equation(form->j);
    mfDG.push_back(form);
    take_form(form);
}

template <typename Scalar> void WeakForm<Scalar>::add_vector_form_DG(VectorFormDG<Scalar>* form)
{
    if (form == nullptr)
        throw Exceptions::NullException(0);
    check_equation(form->i);
    vfDG.push_back(form);
    take_form(form);
}

template <typename Scalar> void WeakForm<Scalar>::set_ext(MeshFunctionPtr ext)
{
    // Affects the weak form's own list only; external functions attached to individual forms stay
    // as they are.
    this->ext.clear();
    this->ext.push_back(std::move(ext));
}

template <typename Scalar>
void WeakForm<Scalar>::set_ext(const Vosmek::vector<MeshFunctionPtr>& ext)
{
    this->ext = ext;
}

template <typename Scalar>
void WeakForm<Scalar>::set_u_ext_fn(const Vosmek::vector<UExtFunctionPtr>& u_ext_fn)
{
    this->u_ext_fn = u_ext_fn;
}

template <typename Scalar> void WeakForm<Scalar>::clear_ext()
{
    ext.clear();
}

template <typename Scalar>
Vosmek::vector<Vosmek::vector<bool>> WeakForm<Scalar>::get_blocks(bool force_diagonal_blocks) const
{
    Vosmek::vector<Vosmek::vector<bool>> blocks(neq, Vosmek::vector<bool>(neq, false));
    if (force_diagonal_blocks)
        for (unsigned int i = 0; i < neq; i++)
            blocks[i][i] = true;
    // The magnitude is compared, so a factor of -1 counts while 0 does not. Vector forms are not
    // consulted, as they contribute to no matrix block.
    auto counts = [](const Form<Scalar>* form) {
        return std::fabs(form->scaling_factor) > negligible_scaling;
    };
    for (const MatrixFormVol<Scalar>* form : mfvol) {
        if (!counts(form))
            continue;
        blocks[form->i][form->j] = true;
        // With neq = 2, a volume form at (0, 1) marked SYM or ANTISYM sets [0][1] and [1][0];
        // marked NONSYM it sets [0][1] alone.
        if (form->sym != NONSYM)
            blocks[form->j][form->i] = true;
    }
    for (const MatrixFormSurf<Scalar>* form : mfsurf)
        if (counts(form))
            blocks[form->i][form->j] = true;
    for (const MatrixFormDG<Scalar>* form : mfDG)
        if (counts(form))
            blocks[form->i][form->j] = true;
    return blocks;
}

namespace
{

template <typename Scalar, typename FormList, typename Conversion>
void convert_areas(const FormList& forms,
                   const Vosmek::vector<std::shared_ptr<Space<Scalar>>>& spaces,
                   Conversion conversion)
{
    for (auto* form : forms) {
        // Starting from an empty list lets the conversion be repeated, for instance with other
        // spaces, without piling up markers from the earlier call.
        form->areas_internal.clear();
        VOSMEK_ASSERT(form->i < spaces.size());
        // Only the row index selects the mesh: a matrix form at (0, 1) uses spaces[0]. The local
        // pointer keeps that mesh alive while `markers` refers to its conversion table.
        MeshSharedPtr mesh = spaces[form->i]->get_mesh();
        const Mesh::MarkersConversion& markers = conversion(*mesh);
        for (const std::string& area : form->areas) {
            // The any-marker overrides its neighbours: for the areas {"a", VOSMEK_ANY}, "a" is
            // converted first, then dropped again. An unknown "a" throws before the any-marker is
            // reached.
            if (area == VOSMEK_ANY) {
                form->assemble_everywhere = true;
                form->areas_internal.clear();
                break;
            }
            Mesh::MarkersConversion::IntValid internal = markers.get_internal_marker(area);
            if (!internal.valid)
                throw Exceptions::Exception("Marker not valid in assembling: %s.", area.c_str());
            form->areas_internal.push_back(internal.marker);
        }
    }
}

} // namespace

template <typename Scalar>
void WeakForm<Scalar>::convert_form_areas(
    const Vosmek::vector<std::shared_ptr<Space<Scalar>>>& spaces)
{
    // The explicit reference return type matters: a deduced one would return the conversion table
    // by value.
    auto element_markers = [](const Mesh& mesh) -> const Mesh::MarkersConversion& {
        return mesh.get_element_markers_conversion();
    };
    auto boundary_markers = [](const Mesh& mesh) -> const Mesh::MarkersConversion& {
        return mesh.get_boundary_markers_conversion();
    };
    convert_areas<Scalar>(mfvol, spaces, element_markers);
    convert_areas<Scalar>(vfvol, spaces, element_markers);
    convert_areas<Scalar>(mfsurf, spaces, boundary_markers);
    convert_areas<Scalar>(vfsurf, spaces, boundary_markers);
}

template <typename Scalar> WeakForm<Scalar>* WeakForm<Scalar>::clone() const
{
    // The exchange reads and sets the flag in one step, so threads that clone at the same moment
    // still produce a single warning.
    if (!default_clone_warned.exchange(true))
        this->warn("Using default WeakForm<Scalar>::clone, if you have any dynamically created "
                   "data in your WeakForm constructor, you need to overload this method!");
    return new WeakForm<Scalar>(*this);
}

template <typename Scalar>
Vosmek::vector<typename WeakForm<Scalar>::MeshFunctionPtr>
WeakForm<Scalar>::deep_copy_ext(const Vosmek::vector<MeshFunctionPtr>& source)
{
    Vosmek::vector<MeshFunctionPtr> copies;
    copies.reserve(source.size());
    for (const MeshFunctionPtr& function : source) {
        // Null entries are kept so that every function stays at its index in the list.
        if (function == nullptr) {
            copies.push_back(nullptr);
            continue;
        }
        auto* solution = dynamic_cast<const Solution<Scalar>*>(function.get());
        // A computed solution is copied into a fresh Solution; other functions go through their
        // own virtual clone.
        if (solution != nullptr && solution->get_type() == COMPUTED) {
            auto copy = std::make_shared<Solution<Scalar>>();
            copy->copy(solution);
            copy->set_type(solution->get_type());
            copies.push_back(copy);
        } else {
            MeshFunctionPtr copy(function->clone());
            // The cast requires that cloning a Solution gives a Solution again.
            if (solution != nullptr)
                static_cast<Solution<Scalar>*>(copy.get())->set_type(solution->get_type());
            copies.push_back(copy);
        }
    }
    return copies;
}

template <typename Scalar> void WeakForm<Scalar>::clone_members(const WeakForm<Scalar>* other)
{
    // Meant for a weak form fresh from clone, which owns no forms yet. `other` must be a different
    // object, since its lists would otherwise be emptied before they are read.
    clear_forms();
    ext.clear();

    for (Form<Scalar>* source : other->forms) {
        Form<Scalar>* copy = nullptr;
        if (auto* f = dynamic_cast<MatrixFormVol<Scalar>*>(source)) {
            auto* c = f->clone();
            mfvol.push_back(c);
            copy = c;
        } else if (auto* f = dynamic_cast<VectorFormVol<Scalar>*>(source)) {
            auto* c = f->clone();
            vfvol.push_back(c);
            copy = c;
        } else if (auto* f = dynamic_cast<MatrixFormSurf<Scalar>*>(source)) {
            auto* c = f->clone();
            mfsurf.push_back(c);
            copy = c;
        } else if (auto* f = dynamic_cast<VectorFormSurf<Scalar>*>(source)) {
            auto* c = f->clone();
            vfsurf.push_back(c);
            copy = c;
        } else if (auto* f = dynamic_cast<MatrixFormDG<Scalar>*>(source)) {
            auto* c = f->clone();
            mfDG.push_back(c);
            copy = c;
        } else if (auto* f = dynamic_cast<VectorFormDG<Scalar>*>(source)) {
            auto* c = f->clone();
            vfDG.push_back(c);
            copy = c;
        }
        // Only the add_ operations fill the list, so every form is of one of the six kinds.
        VOSMEK_ASSERT(copy != nullptr);
        // Set here for all kinds, so a form's clone need not carry the offset and scaling itself.
        copy->u_ext_offset = source->u_ext_offset;
        copy->scaling_factor = source->scaling_factor;
        forms.push_back(copy);
    }

    // One copy was pushed per source form, so index k denotes the same form in both lists. A mesh
    // function used by two forms gets a separate copy in each.
    for (std::size_t k = 0; k < forms.size(); k++) {
        forms[k]->ext = deep_copy_ext(other->forms[k]->ext);
        forms[k]->u_ext_fn = other->forms[k]->u_ext_fn;
        // Points the copy at this weak form rather than the one its source belongs to.
        forms[k]->set_weakform(this);
    }

    ext = deep_copy_ext(other->ext);
    u_ext_fn = other->u_ext_fn;
}

template class WeakForm<double>;

} // namespace Vosmek::Vosmek2D
