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

Transformable::Transformable()
    : element(nullptr), current(&stack[0]), subelement_index(0), stack{}, top(0)
{
    stack[0] = identity;
}

void Transformable::set_transform(uint64_t idx)
{
    // A 64-bit index holds at most 22 levels.
    int digits[25];
    int n = 0;
    while (idx != 0) {
        digits[n++] = static_cast<int>((idx - 1) % 8);
        idx = (idx - 1) / 8;
    }
    reset_transform();
    for (int i = n - 1; i >= 0; i--)
        push_transform(digits[i]);
}

void Transformable::push_transform(int son)
{
    VOSMEK_ASSERT(element != nullptr);
    if (top >= max_transform_depth)
        throw Exceptions::Exception("Too deep transform.");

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
    subelement_index = 8 * subelement_index + static_cast<uint64_t>(static_cast<int64_t>(son)) + 1;
}

void Transformable::pop_transform()
{
    VOSMEK_ASSERT(top > 0);
    top--;
    current = &stack[top];
    subelement_index = (subelement_index - 1) >> 3;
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
    stack[0] = identity;
    current = &stack[0];
    top = 0;
    subelement_index = 0;
}

void Transformable::force_transform(uint64_t idx, TrfMatrix* m)
{
    subelement_index = idx;
    current = m;
}

} // namespace Vosmek::Vosmek2D
