#pragma once

#include "refinement_selectors/candidates.h"
#include "refinement_selectors/order_range.h"
#include "refinement_selectors/selector.h"

#include <memory>
#include <vector>

namespace Vosmek::Vosmek2D
{

class Shapeset;

/// A selector that weighs candidate refinements of an element against each other: it generates
/// the candidates its list allows, lets a subclass compute their errors, estimates the DOFs each
/// would add, and picks the one with the largest error decrease per added DOF.
///
/// Score of a candidate c against the current element c0:
///   ln(error(c0) / error(c)) / (dofs(c) - dofs(c0))^exponent   when error(c) < error(c0), else 0.
/// The element is refined only when some candidate scores above 0.
template <typename Scalar> class OptimumSelector : public Selector<Scalar>
{
public:
    /// Kinds of listed shape functions (bit values).
    enum ShapeType {
        SHAPE_VERTEX = 1,
        SHAPE_EDGE_H = 2,
        SHAPE_EDGE_V = 4,
        SHAPE_EDGE_TRI = 8,
        SHAPE_BUBBLE = 16
    };
    /// Indices into the last dimension of the shape counts.
    enum ShapeCountType {
        COUNT_VERTEX = 0,
        COUNT_EDGE_H = 1,
        COUNT_EDGE_V = 2,
        COUNT_EDGE_TRI = 3,
        COUNT_BUBBLE = 4,
        COUNT_ANY = 5
    };

    /// One listed shape function: its orders in x and y (a triangle's both p), its index in the
    /// shapeset and its kind.
    struct ShapeInx {
        int order_h;
        int order_v;
        int inx;
        ShapeType type;
    };

    /// Largest order the shape tables cover.
    static constexpr int max_listed_order = 10;

    ~OptimumSelector() override;

    /// Splits, orders and DOF estimates of the candidates; then the best one.
    /// @return false when no candidate improves on the element (or there is nothing to choose)
    /// @throws Exceptions::Exception from the candidate errors, or a failed assertion when a
    ///         triangle would get an anisotropic order
    bool select_refinement(Element* element, int order, MeshFunction<Scalar>* rsln,
                           ElementRefinement& refinement) override;

    CandidateList get_cand_list() const { return cand_list; }
    Shapeset* get_shapeset() const { return shapeset; }
    /// The listed shape functions of a mode (0 triangle, 1 quadrilateral), by increasing order.
    const std::vector<ShapeInx>& get_shape_indices(int mode) const { return shape_indices[mode]; }
    /// @return the number of listed functions of `mode` whose orders are at most (h, v); a
    ///         triangle's order is h.
    int get_shape_count(int mode, int order_h, int order_v) const;

protected:
    /// @param shapeset required; not owned, must outlive the selector
    /// @param vertex_order the orders at which vertex functions are listed
    /// @param edge_bubble_order the orders at which edge and bubble functions are listed
    /// @throws Exceptions::NullException (parameter 3) without a shapeset
    /// @param owned_shapeset a shapeset the selector owns; when given, it is the one used
    OptimumSelector(CandidateList cand_list, int max_order, Shapeset* shapeset,
                    const OrderRange& vertex_order, const OrderRange& edge_bubble_order,
                    std::unique_ptr<Shapeset> owned_shapeset = nullptr);

    /// The candidates of `element` at its current packed order (a triangle's as p + 32 * p);
    /// the first one is always the element as it is (split RefineP, current order).
    virtual void generate_candidates(Element* element, int quad_order,
                                     std::vector<Cand>& candidates) const;
    /// Picks the candidate after the first with the highest score, the earliest of equal ones.
    /// @param best receives the index of the chosen candidate (0: keep the element)
    /// @param best_by_split receives per split the index of its best candidate, -1 for none
    virtual void pick_best_candidate(Element* element, std::vector<Cand>& candidates, int& best,
                                     int best_by_split[4]) const;
    /// Fills `error` and `errors` of every candidate.
    virtual void compute_candidate_errors(Element* element, MeshFunction<Scalar>* rsln,
                                          std::vector<Cand>& candidates) = 0;
    /// Fills `dofs` of every candidate from the shape counts.
    /// @throws Exceptions::Exception "Unknown split type \"%d\" at candidate %d (element #%d)"
    ///         (triangles) or "Unknown split type \"%d\" at candidate %d" (quadrilaterals)
    virtual void estimate_candidate_dofs(Element* element, std::vector<Cand>& candidates) const;
    /// Fills `score` of every candidate.
    virtual void score_candidates(Element* element, std::vector<Cand>& candidates) const;
    /// The orders the candidates of `element` may take.
    virtual void current_order_range(Element* element, int& min_order, int& max_order) const = 0;

    /// Appends the candidates of `split` whose sons each run over [start, end] (packed orders),
    /// son 0 varying fastest; nothing when the range is empty or negative.
    void append_split_candidates(std::vector<Cand>& candidates, int start_order, int end_order,
                                 int split, bool isotropic) const;

    CandidateList cand_list;
    /// The shapeset the selector created, if any.
    std::unique_ptr<Shapeset> owned_shapeset;
    /// The shapeset in use: the owned one or the caller's (not owned).
    Shapeset* shapeset;
    /// Exponent of the DOF term of the score.
    double dof_score_exponent;

    std::vector<ShapeInx> shape_indices[2];
    /// Per mode, order (0 to max_listed_order): the number of functions listed up to that order.
    int next_order_shape[2][max_listed_order + 1];
    /// Per mode: the largest listed shapeset index.
    int max_shape_inx[2];
    bool has_vertex_shape[2];
    bool has_edge_shape[2];
    bool has_bubble_shape[2];
    /// Per mode, [a][b], kind: the number of listed functions whose orders lie below (a, b)
    /// (triangles: below a, b = 0); [0][0] counts every listed function.
    int shape_counts[2][max_listed_order + 2][max_listed_order + 2][6];
    /// Packed orders below this have their shape counts in `shapes_by_order`.
    static constexpr int packed_orders = 32 * 32;
    /// Per mode, packed order: get_shape_count of the order.
    int shapes_by_order[2][packed_orders];

private:
    void build_shape_indices(int mode, const OrderRange& vertex_order,
                             const OrderRange& edge_bubble_order);
    void add_shape(int mode, std::vector<bool>& listed, int order_h, int order_v, int inx,
                   ShapeType type);
};

extern template class OptimumSelector<double>;

} // namespace Vosmek::Vosmek2D
