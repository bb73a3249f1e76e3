#pragma once

#include "common/mixins.h"
#include "common/vector.h"

#include <memory>

namespace Vosmek::Vosmek2D
{

class Element;
template <typename Scalar> class Form;
template <typename Scalar> class MatrixFormVol;
template <typename Scalar> class MatrixFormSurf;
template <typename Scalar> class MatrixFormDG;
template <typename Scalar> class VectorFormVol;
template <typename Scalar> class VectorFormSurf;
template <typename Scalar> class VectorFormDG;
template <typename Scalar> class MeshFunction;
template <typename Scalar> class UExtFunction;
template <typename Scalar> class Space;

/// The description of a discretised problem: `neq` equations (one per space) and the bilinear
/// and linear forms integrated over element interiors and boundary edges, with the external
/// functions the forms read and the current time.
///
/// The weak form owns its forms (added through the add_ operations) and deletes them. Assembly
/// never evaluates the caller's weak form: each assembly thread takes a copy with `clone`
/// followed by `clone_members`, which gives it its own forms and deep copies of the external
/// mesh functions. A weak form is filled and changed on one thread; while assembly runs, many
/// threads read it to clone it.
template <typename Scalar>
class WeakForm : public Vosmek::Mixins::IntegrableWithGlobalOrder, public Vosmek::Mixins::Loggable
{
public:
    using MeshFunctionPtr = std::shared_ptr<MeshFunction<Scalar>>;
    using UExtFunctionPtr = std::shared_ptr<UExtFunction<Scalar>>;

    /// An empty weak form of `neq` equations; `mat_free` is only reported by is_matrix_free.
    explicit WeakForm(unsigned int neq = 1, bool mat_free = false);
    WeakForm& operator=(const WeakForm&) = delete;
    /// Deletes every form, then releases the external functions.
    ~WeakForm() override;

    /// Hook called with the elements of each traversal state; nothing here.
    virtual void set_active_state(Element** e);
    /// Hook called before the surface forms of each boundary edge; nothing here.
    virtual void set_active_edge_state(Element** e, int isurf);
    /// Hook called before the inner-edge forms of each edge; nothing here.
    virtual void set_active_DG_state(Element** e, int isurf);
    virtual double get_current_time() const;
    virtual double get_current_time_step() const;

    /// A new weak form with this one's settings and external functions and no forms; the caller
    /// owns it and fills it with clone_members(this) before use. The first call in the process
    /// warns (verbose output) that derived weak forms with data of their own must override it.
    virtual WeakForm<Scalar>* clone() const;
    /// Replaces the forms and the external functions of this weak form by copies of those of
    /// `other`: every form is cloned (keeping its offset and scaling), the external mesh
    /// functions of the weak form and of every form are deep-copied, the user functions shared.
    /// Nothing held before is deleted.
    virtual void clone_members(const WeakForm<Scalar>* other);

    /// The add_ operations check the form, then take ownership and set its weak form.
    /// @throws Exceptions::Exception "Invalid equation number." for an index not below neq,
    ///         "\"sym\" must be -1, 0 or 1." and "Only off-diagonal forms can be antisymmetric."
    ///         (volume matrix forms); Exceptions::NullException (0) for a null form. The form is
    ///         then not added (and stays the caller's).
    void add_matrix_form(MatrixFormVol<Scalar>* form);
    void add_matrix_form_surf(MatrixFormSurf<Scalar>* form);
    void add_vector_form(VectorFormVol<Scalar>* form);
    void add_vector_form_surf(VectorFormSurf<Scalar>* form);
    /// Inner-edge forms, assembled with the values of both sides of every inner edge.
    void add_matrix_form_DG(MatrixFormDG<Scalar>* form);
    void add_vector_form_DG(VectorFormDG<Scalar>* form);

    /// Makes `ext` the only external mesh function.
    void set_ext(MeshFunctionPtr ext);
    /// Replaces the external mesh functions (the functions themselves are shared).
    void set_ext(const Vosmek::vector<MeshFunctionPtr>& ext);
    /// Replaces the user external functions (shared).
    void set_u_ext_fn(const Vosmek::vector<UExtFunctionPtr>& u_ext_fn);
    void clear_ext();

    void set_current_time(double time) { current_time = time; }
    void set_current_time_step(double time_step) { current_time_step = time_step; }

    unsigned int get_neq() const { return neq; }
    bool is_matrix_free() const { return is_matfree; }
    /// @return a copy of the list of all forms, in the order they were added.
    const Vosmek::vector<Form<Scalar>*>& get_forms() const { return forms; }
    /// @return whether the weak form holds inner-edge forms.
    bool is_DG() const { return !mfDG.empty() || !vfDG.empty(); }

    /// Which blocks of the matrix exist: [i][j] is set by every volume, surface and inner-edge
    /// matrix form of (i, j) whose scaling factor exceeds 2^-26 in magnitude, [j][i] too for
    /// symmetric and antisymmetric volume forms, and the diagonal when `force_diagonal_blocks`.
    Vosmek::vector<Vosmek::vector<bool>> get_blocks(bool force_diagonal_blocks) const;

    /// Turns the user markers of every volume and surface form into the internal markers of the
    /// mesh of the form's space (element markers for volume forms, boundary markers for surface
    /// forms), or sets assemble_everywhere for the any-marker.
    /// @throws Exceptions::Exception "Marker not valid in assembling: %s." for a marker that the
    ///         mesh does not know
    void convert_form_areas(const Vosmek::vector<std::shared_ptr<Space<Scalar>>>& spaces);

    /// Empties the form lists without deleting the forms.
    void clear_forms();

    const Vosmek::vector<MatrixFormVol<Scalar>*>& get_mfvol() const { return mfvol; }
    const Vosmek::vector<MatrixFormSurf<Scalar>*>& get_mfsurf() const { return mfsurf; }
    const Vosmek::vector<MatrixFormDG<Scalar>*>& get_mfDG() const { return mfDG; }
    const Vosmek::vector<VectorFormVol<Scalar>*>& get_vfvol() const { return vfvol; }
    const Vosmek::vector<VectorFormSurf<Scalar>*>& get_vfsurf() const { return vfsurf; }
    const Vosmek::vector<VectorFormDG<Scalar>*>& get_vfDG() const { return vfDG; }
    const Vosmek::vector<MeshFunctionPtr>& get_ext() const { return ext; }
    const Vosmek::vector<UExtFunctionPtr>& get_u_ext_fn() const { return u_ext_fn; }

protected:
    /// Copies the settings, the time and the external functions (shared), not the forms: a copy
    /// must never delete forms that its source owns.
    WeakForm(const WeakForm& other);

    /// A list of deep copies of mesh functions: computed solutions are copied into new
    /// solutions, everything else is cloned.
    static Vosmek::vector<MeshFunctionPtr>
    deep_copy_ext(const Vosmek::vector<MeshFunctionPtr>& source);

    Vosmek::vector<MeshFunctionPtr> ext;
    Vosmek::vector<UExtFunctionPtr> u_ext_fn;
    double current_time;
    double current_time_step;
    unsigned int neq;
    bool is_matfree;

    /// Owning: every form, in the order it was added.
    Vosmek::vector<Form<Scalar>*> forms;
    Vosmek::vector<MatrixFormVol<Scalar>*> mfvol;
    Vosmek::vector<MatrixFormSurf<Scalar>*> mfsurf;
    Vosmek::vector<MatrixFormDG<Scalar>*> mfDG;
    Vosmek::vector<VectorFormVol<Scalar>*> vfvol;
    Vosmek::vector<VectorFormSurf<Scalar>*> vfsurf;
    Vosmek::vector<VectorFormDG<Scalar>*> vfDG;

private:
    void check_equation(unsigned int index) const;
    void take_form(Form<Scalar>* form);
    void delete_forms();
};

extern template class WeakForm<double>;

} // namespace Vosmek::Vosmek2D
