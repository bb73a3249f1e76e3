#include "function/transformable.h"

#include "common/exceptions.h"
#include "mesh/element.h"

namespace Vosmek::Vosmek2D
{

const TrfMatrix triangle_son_transforms[9] = {{{0.5, 0.5}, {-0.5, -0.5}},
                                              {{0.5, 0.5}, {0.5, -0.5}},
                                              {{0.5, 0.5}, {-0.5, 0.5}},
                                              {{-0.5, -0.5}, {-0.5, -0.5}},
                                              {{1, 1}, {0, 0}},
                                              {{1, 1}, {0, 0}},
                                              {{1, 1}, {0, 0}},
                                              {{1, 1}, {0, 0}},
                                              {{1, 1}, {0, 0}}};

const TrfMatrix quad_son_transforms[9] = {
    {{0.5, 0.5}, {-0.5, -0.5}}, {{0.5, 0.5}, {0.5, -0.5}}, {{0.5, 0.5}, {0.5, 0.5}},
    {{0.5, 0.5}, {-0.5, 0.5}},  {{1, 0.5}, {0, -0.5}},     {{1, 0.5}, {0, 0.5}},
    {{0.5, 1}, {-0.5, 0}},      {{0.5, 1}, {0.5, 0}},      {{1, 1}, {0, 0}}};

namespace
{
constexpr TrfMatrix identity = {{1, 1}, {0, 0}};
}

// The stack is filled as it grows: entries above the top are never read.
Transformable::Transformable() : element(nullptr), current(&stack[0]), top(0)
{
    stack[0] = identity;
}

void Transformable::set_transform(const SubElementIndex& idx)
{
    // The element itself, as every state of a single mesh has it.
    if (idx.is_identity()) {
        reset_transform();
        return;
    }
    // A copy: `idx` may be this object's own index, which the reset clears.
    const SubElementIndex path = idx;
    reset_transform();
    for (int level = 0; level < path.depth(); level++)
        push_transform(path.son_at(level));
}

void Transformable::push_transform(int son)
{
    VOSMEK_ASSERT(element != nullptr);
    if (top >= max_transform_depth)
        throw Exceptions::Exception("Too deep transform.");

    // The index first: it refuses a son outside 0..7 before anything changes.
    const SubElementIndex index = subelement_index.son(son);
    const TrfMatrix& s =
        element->is_triangle() ? triangle_son_transforms[son] : quad_son_transforms[son];
    const TrfMatrix& p = *current;
    TrfMatrix& next = stack[top + 1];
    // The son's map is applied first, then the current one.
    for (int k = 0; k < 2; k++) {
        next.shift[k] = s.shift[k] * p.scale[k] + p.shift[k];
        next.scale[k] = p.scale[k] * s.scale[k];
    }
    top++;
    current = &next;
    subelement_index = index;
}

void Transformable::pop_transform()
{
    VOSMEK_ASSERT(top > 0);
    top--;
    current = &stack[top];
    subelement_index = subelement_index.parent();
}

void Transformable::set_active_element(Element* e)
{
    if (e == element)
        return;
    if (e == nullptr)
        throw Exceptions::NullException(1);
    element = e;
    reset_transform();
}

void Transformable::reset_transform()
{
    // Nothing to undo: the bottom of the stack is only ever the identity.
    if (top == 0 && current == &stack[0] && subelement_index.is_identity())
        return;
    stack[0] = identity;
    current = &stack[0];
    top = 0;
    subelement_index = SubElementIndex();
}

void Transformable::force_transform(const SubElementIndex& idx, TrfMatrix* m)
{
    subelement_index = idx;
    current = m;
}

} // namespace Vosmek::Vosmek2D
