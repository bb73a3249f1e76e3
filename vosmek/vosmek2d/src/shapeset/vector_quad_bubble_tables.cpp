#include "shapeset/vector_quad_bubble_tables.h"

namespace Vosmek::Vosmek2D::VectorQuadBubbles
{
namespace
{

constexpr int max_order = 10;
constexpr int total_entries = 7260; // sum of h + v + 2hv over h, v = 0..10

constexpr int x_directed(int i, int j)
{
    return 88 + 10 * i + (j - 2);
}
constexpr int y_directed(int i, int j)
{
    return 198 + 11 * (i - 2) + j;
}

struct Storage {
    std::array<int, total_entries> entries{};
    std::array<int, slot_count> offset{}; // -1 where a slot has no list
    std::array<int, slot_count> count{};
};

/// For i = 0..h and, inside, j = 1..v + 1: the function (i, j) of the first family if j >= 2, then
/// the function (i + 1, j - 1) of the second family if i >= 1.
constexpr Storage make_storage()
{
    Storage l{};
    for (int s = 0; s < slot_count; ++s)
        l.offset[s] = -1;
    int next = 0;
    for (int h = 0; h <= max_order; ++h)
        for (int v = 0; v <= max_order; ++v) {
            const int start = next;
            for (int i = 0; i <= h; ++i)
                for (int j = 1; j <= v + 1; ++j) {
                    if (j >= 2)
                        l.entries[next++] = x_directed(i, j);
                    if (i >= 1)
                        l.entries[next++] = y_directed(i + 1, j - 1);
                }
            l.count[v * 32 + h] = next - start;
            if (next > start)
                l.offset[h * 32 + v] = start;
        }
    return l;
}

constexpr Storage storage = make_storage();
static_assert(storage.count[10 * 32 + 10] == 220, "an element of order (10, 10) has 220 bubbles");
static_assert(storage.entries[total_entries - 1] == 307, "the last list ends with the last index");
static_assert(order_of(x_directed(0, 2)) == 64 && order_of(y_directed(11, 10)) == 331,
              "orders (0, 2) and (11, 10)");

constexpr std::array<const int*, slot_count> make_lists()
{
    std::array<const int*, slot_count> p{};
    for (int s = 0; s < slot_count; ++s)
        p[s] = storage.offset[s] < 0 ? nullptr : storage.entries.data() + storage.offset[s];
    return p;
}

} // namespace

constexpr std::array<const int*, slot_count> lists = make_lists();
constexpr std::array<int, slot_count> counts = storage.count;

} // namespace Vosmek::Vosmek2D::VectorQuadBubbles
