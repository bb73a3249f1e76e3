#pragma once

#include "common/mixins.h"
#include "mesh/sub_element_index.h"

#include <cstdint>

namespace Vosmek::Vosmek2D
{

class Element;

/// An axis-aligned affine map of reference coordinates: (x, y) -> (scale[0] x + shift[0],
/// scale[1] y + shift[1]).
struct TrfMatrix {
    double scale[2];
    double shift[2];
};

/// The maps of the sons of a triangle (0..2 the corners at vertices 0..2, 3 the central triangle
/// turned by half a turn) and of a quadrilateral (0..3 the quarters from bottom left
/// counter-clockwise, 4 and 5 the lower and upper halves, 6 and 7 the left and right halves);
/// the remaining entries up to 8 are the identity.
extern const TrfMatrix triangle_son_transforms[9];
extern const TrfMatrix quad_son_transforms[9];

/// Something evaluated on an element that can descend into sub-elements of it: the function stays
/// defined on the (coarse) active element, and only the reference points are mapped into the part
/// of it that the sub-element covers.
///
/// The current transformation is the top of a stack of maps, the identity at the bottom; the
/// sub-element index records the path. Paths reach as deep as a mesh may be refined, so that a
/// function of a coarse element serves the deepest sub-element of it. An object is used by one
/// thread at a time.
class Transformable : public Vosmek::Mixins::Loggable
{
public:
    /// Pushes deeper than this are refused.
    static constexpr int max_transform_depth = SubElementIndex::max_depth;
    /// Capacity of the stack: the identity and one map per level.
    static constexpr int transform_stack_size = max_transform_depth + 1;

    Transformable();

    /// Resets, then descends along the path encoded in `idx`, outermost level first.
    virtual void set_transform(const SubElementIndex& idx);
    ~Transformable() override = default;
    /// Descends into son `son` (0..7) of the current sub-element.
    /// @throws Exceptions::Exception (failed assertion "element != nullptr") without an active
    /// element; "Too deep transform." at max_transform_depth; Exceptions::ValueException for a
    /// son outside 0..7; each leaves the state unchanged.
    virtual void push_transform(int son);
    /// Goes up one level. @throws Exceptions::Exception (failed assertion "top > 0") at depth 0.
    virtual void pop_transform();
    /// Makes `e` the active element and resets the transformation; nothing happens when `e` is
    /// already active. @throws Exceptions::NullException (parameter 1) for a null element.
    virtual void set_active_element(Element* e);
    /// The identity: index 0, depth 0.
    virtual void reset_transform();
    /// Makes `m` the current map and `idx` the index, without touching the stack. The matrix
    /// stays owned by the caller and must outlive its use here.
    virtual void force_transform(const SubElementIndex& idx, TrfMatrix* m);

    Element* get_active_element() const { return element; }
    /// @return the sub-element index of the current transformation.
    const SubElementIndex& get_transform() const { return subelement_index; }
    /// @return the current map.
    const TrfMatrix* get_ctm() const { return current; }
    /// @return the depth of the stack, 0 for the element itself.
    int get_depth() const { return top; }

    Transformable(const Transformable&) = delete;
    Transformable& operator=(const Transformable&) = delete;

protected:
    /// The active element; not owned.
    Element* element;
    /// The current map: an entry of `stack`, or the caller's matrix after force_transform.
    TrfMatrix* current;
    SubElementIndex subelement_index;
    TrfMatrix stack[transform_stack_size];
    int top;
};

} // namespace Vosmek::Vosmek2D
