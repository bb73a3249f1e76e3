#pragma once

#include "adapt/element_error_entry.h"
#include "common/mixins.h"
#include "function/mesh_function.h"
#include "mixins2d.h"

#include <memory>
#include <string>
#include <vector>

namespace Vosmek::Vosmek2D
{

template <typename Scalar> class NormForm;
template <typename Scalar> class NormFormVol;
template <typename Scalar> class NormFormSurf;
template <typename Scalar> class NormFormDG;

/// What the element and total errors are measured against.
enum ErrorCalculationMode {
    /// Errors stay as integrated.
    ErrorAbsolute = 0,
    /// Each element error is divided by that element's norm.
    ErrorRelativeToElementNorm = 1,
    /// Element and component errors are divided by the component's norm, the total error by the
    /// total norm.
    ErrorRelativeToComponentNorm = 2
};

/// Measures, per active element of every solution component, how far a coarse solution lies from a
/// fine (reference) one, and how large the fine solution is there, by integrating norm forms.
///
/// Everything is squared: element errors and norms, their sums per component and the totals. The
/// elements can be sorted by decreasing error, which is the list adaptivity walks.
///
/// The calculator does not own its forms (whoever adds them deletes them) and keeps shared pointers
/// to the solutions of the last calculation. One calculation runs one parallel region; each thread
/// evaluates its own clones of the solutions.
template <typename Scalar>
class ErrorCalculator : public Vosmek::Mixins::TimeMeasurable,
                        public Vosmek::Mixins::Loggable,
                        public Mixins::Parallel,
                        public Vosmek::Mixins::StateQueryable
{
public:
    /// At most this many solution components.
    static constexpr int max_components = 10;

    explicit ErrorCalculator(ErrorCalculationMode mode);
    ErrorCalculator(const ErrorCalculator&) = delete;
    ErrorCalculator& operator=(const ErrorCalculator&) = delete;
    ~ErrorCalculator() override;

    /// Adds a volume, surface or DG norm form (by its kind); not owned.
    /// @throws Exceptions::NullException (1) for null; Exceptions::Exception for a form of no known
    ///         kind
    void add_error_form(NormForm<Scalar>* form);

    /// Computes element, component and total errors and norms of the coarse solutions against the
    /// fine ones (component c: coarse[c] against fine[c]), replacing any earlier results.
    /// @param sort sort the element list by decreasing error (required by adaptivity)
    /// @throws Exceptions::LengthException (parameter 0) for different counts,
    ///         Exceptions::ValueException "components" for more than 10, the message of empty form
    ///         lists, and the first error met while integrating
    void calculate_errors(const std::vector<MeshFunctionSharedPtr<Scalar>>& coarse_solutions,
                          const std::vector<MeshFunctionSharedPtr<Scalar>>& fine_solutions,
                          bool sort = true);
    /// One component.
    void calculate_errors(MeshFunctionSharedPtr<Scalar> coarse_solution,
                          MeshFunctionSharedPtr<Scalar> fine_solution, bool sort = true);

    /// Components measured together in the mode relative to the component norm: entry c names
    /// the group of component c (0, 1, ...). The members of a group share one norm, the sum of
    /// theirs (the components of one vector), and each group counts by its own relative error, so
    /// that quantities of different units and sizes weigh alike: the total is the mean over the
    /// groups of their relative errors, and an element's error its share in that total. Empty (the
    /// default): each component is divided by its own norm and the total error by the total norm.
    /// Kept for the following calculations.
    /// @throws Exceptions::Exception for a negative group or one left without a member
    void set_norm_groups(const std::vector<int>& group_of_component);

    /// @return the total (squared, in the relative mode normalised) error.
    /// @throws Exceptions::Exception "Elements / norms have not been calculated so far." before the
    ///         first calculation
    double get_total_error_squared() const;
    /// @return the sum of the component norms (squared). Same failure.
    double get_total_norm_squared() const;
    /// @return the (normalised) error of one component. Same failure.
    double get_error_squared(int component) const;
    /// @return the norm of one component. Same failure.
    double get_norm_squared(int component) const;
    /// @return the (normalised) squared error of an element of one component. Same failure.
    double get_element_error_squared(int component, int element_id) const;

    /// @return entry i of the element list (0 <= i < entry_count; not checked).
    const ElementErrorEntry& get_element_entry(int i) const { return entries[i]; }
    int get_entry_count() const { return entry_count; }
    int get_component_count() const { return component_count; }

    /// @throws Exceptions::LengthException (0) when the numbers of fine and coarse solutions
    ///         differ; Exceptions::Exception "No error forms - instances of NormForm<Scalar> passed
    ///         to ErrorCalculator via add_error_form()." without forms
    bool isOkay() const override;
    std::string getClassName() const override { return "ErrorCalculator"; }

    /// Fixed at construction.
    const ErrorCalculationMode mode;

    /// The solutions of the last calculation, in component order.
    std::vector<MeshFunctionSharedPtr<Scalar>> coarse_solutions;
    std::vector<MeshFunctionSharedPtr<Scalar>> fine_solutions;
    int component_count = 0;

    /// Per component: squared error and norm by element id of the coarse mesh.
    std::vector<double> errors[max_components];
    std::vector<double> norms[max_components];
    double component_errors[max_components] = {};
    double component_norms[max_components] = {};
    /// Per component: active elements of the coarse mesh.
    int element_counts[max_components] = {};

    double total_error_squared = 0.0;
    double total_norm_squared = 0.0;

    /// The element list: by component, then element id; after sorting by decreasing error.
    std::unique_ptr<ElementErrorEntry[]> entries;
    int entry_count = 0;
    /// Whether the list is sorted (and may be used by adaptivity).
    bool elements_sorted = false;

protected:
    std::vector<NormFormVol<Scalar>*> mfvol;
    std::vector<NormFormSurf<Scalar>*> mfsurf;
    std::vector<NormFormDG<Scalar>*> mfDG;

private:
    class ThreadErrorEvaluator;
    /// The group of each component (see `set_norm_groups`), empty without groups.
    std::vector<int> norm_groups;
    /// Whether the volume forms of the running calculation are all default norms.
    bool volume_forms_are_products = false;

    void check_calculated() const;
    void prepare_storage();
    void normalize_errors();
    void normalize_errors_by_groups();
    void sort_entries();
};

extern template class ErrorCalculator<double>;

} // namespace Vosmek::Vosmek2D
