/*
 * Finds the element that contains a point by narrowing the search to the elements whose boxes
 * overlap one grid cell. The constructor lays a uniform grid over the mesh's bounding box and
 * files active elements into the top cells, which split into quarters as they fill up. A lookup
 * picks one top cell, descends to its leaves and runs the exact point test on the elements listed
 * there. Cells hold plain pointers to the mesh's elements, so the grid is usable only while those
 * elements stay in place.
 */
#include "mesh/element_location_grid.h"

#include "common/api.h"
#include "common/parallel_team.h"
#include "mesh/internal_check.h"
#include "mesh/mesh.h"
#include "mesh/refmap.h"

#include <algorithm>
#include <atomic>

namespace Vosmek::Vosmek2D
{

namespace
{
/// The fewest elements whose grid the engine's threads build: below, waking them costs more.
constexpr std::size_t parallel_elements = 20000;
} // namespace

// The box of the vertices, widened for a curved element because its edges can bulge past them. The
// margin is the full width or height on both sides: x from 1 to 3 becomes -1 to 5.
void ElementLocationGrid::element_box(const Element* e, double& left, double& bottom, double& right,
                                      double& top)
{
    left = right = e->vn[0]->x;
    bottom = top = e->vn[0]->y;
    for (unsigned i = 1; i < e->nvert; i++) {
        left = std::min(left, e->vn[i]->x);
        right = std::max(right, e->vn[i]->x);
        bottom = std::min(bottom, e->vn[i]->y);
        top = std::max(top, e->vn[i]->y);
    }
    if (e->cm != nullptr) {
        double width = right - left, height = top - bottom;
        left -= width;
        right += width;
        bottom -= height;
        top += height;
    }
}

ElementLocationGrid::Cell::Cell(double left, double bottom, double right, double top, int level)
    : left(left), bottom(bottom), right(right), top(top), level(level)
{
    element_list.reserve(max_elements);
}

// The comparisons include equality, so an element that only touches a border is listed in the
// cells on both sides. Lookups of points exactly on a grid line depend on this. As boxes are
// compared, a cell may also list an element that does not reach it.
bool ElementLocationGrid::Cell::belongs(const Element* e) const
{
    double l, b, r, t;
    element_box(e, l, b, r, t);
    return right >= l && left <= r && top >= b && bottom <= t;
}

void ElementLocationGrid::Cell::add(Element* e)
{
    if (!is_leaf) {
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < 2; j++) {
                internal_check(m_sons[i][j] != nullptr, "m_sons[i][j]", "mesh_util", __LINE__);
                if (m_sons[i][j]->belongs(e))
                    m_sons[i][j]->add(e);
            }
        return;
    }
    // A leaf at `max_level` goes on growing past `max_elements`. Without that limit, many elements
    // meeting at one vertex would cause endless splitting, since no quarter separates them.
    element_list.push_back(e);
    element_count++;
    if (element_count >= max_elements && level < max_level)
        split();
}

void ElementLocationGrid::Cell::split()
{
    // Cleared first, so that later calls to `add` go to the sons. The list is then emptied into
    // them; an element overlapping several sons is filed in several, and a son may itself split
    // while being filled.
    is_leaf = false;
    double mid_x = (left + right) / 2.0, mid_y = (bottom + top) / 2.0;
    const double xs[3] = {left, mid_x, right};
    const double ys[3] = {bottom, mid_y, top};
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++) {
            internal_check(m_sons[i][j] == nullptr, "m_sons[i][j] == nullptr", "mesh_util",
                           __LINE__);
            m_sons[i][j] = std::make_unique<Cell>(xs[i], ys[j], xs[i + 1], ys[j + 1], level + 1);
        }
    std::vector<Element*> elements;
    elements.swap(element_list);
    element_count = 0;
    for (Element* e : elements)
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < 2; j++)
                if (m_sons[i][j]->belongs(e))
                    m_sons[i][j]->add(e);
}

Element* ElementLocationGrid::Cell::find(double x, double y) const
{
    if (is_leaf) {
        // The first hit wins, so for a point on an edge shared by two elements the list order
        // decides which one is returned.
        for (Element* e : element_list)
            if (RefMap::is_point_in_element(e, x, y))
                return e;
        return nullptr;
    }
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++)
            if (Element* e = m_sons[i][j]->find(x, y))
                return e;
    return nullptr;
}

ElementLocationGrid::ElementLocationGrid(Mesh* mesh) : seq(mesh->get_seq())
{
    mesh->calc_bounding_box();
    const double step_x = (mesh->top_right_x - mesh->bottom_left_x) / grid_size;
    const double step_y = (mesh->top_right_y - mesh->bottom_left_y) / grid_size;
    x_lines[0] = mesh->bottom_left_x;
    y_lines[0] = mesh->bottom_left_y;
    for (int k = 1; k < grid_size; k++) {
        x_lines[k] = x_lines[k - 1] + step_x;
        y_lines[k] = y_lines[k - 1] + step_y;
    }
    // The last line is set from the corner itself, because summing steps can round to slightly
    // less and leave the mesh's far border outside the grid.
    x_lines[grid_size] = mesh->top_right_x;
    y_lines[grid_size] = mesh->top_right_y;

    for (int i = 0; i < grid_size; i++)
        for (int j = 0; j < grid_size; j++)
            m_grid[i][j] =
                std::make_unique<Cell>(x_lines[i], y_lines[j], x_lines[i + 1], y_lines[j + 1], 0);

    // The columns and rows of top cells that each used active element's box overlaps (none for
    // the others), found in ranges of elements on the engine's threads.
    struct Span {
        // The initial maximum of -1 makes an empty range, so the filing loops below skip unused
        // and inactive elements without testing them again.
        int x_min = 0, x_max = -1, y_min = 0, y_max = -1;
    };
    const int count = mesh->get_max_element_id();
    std::vector<Span> spans(std::max(count, 0));
    const int threads = team_size(spans.size(), parallel_elements,
                                  VosmekCommonApi.get_integral_param_value(ThreadCount));
    // More ranges than threads let a thread that finishes early take another. Neighbouring ranges
    // share their bounds: 100 elements in 16 ranges start with 0-5, 6-11 and 12-17. The products
    // are formed in `long long` so they cannot overflow an int.
    const int ranges = threads > 1 ? 8 * threads : 1;
    std::atomic<int> next{0};
    run_team(threads, [&](int) {
        for (int r = next++; r < ranges; r = next++) {
            const int end = static_cast<int>(static_cast<long long>(count) * (r + 1) / ranges);
            for (int id = static_cast<int>(static_cast<long long>(count) * r / ranges); id < end;
                 id++) {
                const Element* e = mesh->get_element_fast(id);
                if (!e->used || !e->active)
                    continue;
                double l, b, rt, t;
                element_box(e, l, b, rt, t);
                Span& span = spans[id];
                // Mirrors the closed comparisons of `belongs`: with lines at 0, 1, 2 and 3, a box
                // from 1 to 2 gets columns 0 to 2. Boxes reaching beyond the grid are held to its
                // first or last column.
                while (span.x_min < grid_size - 1 && l > x_lines[span.x_min + 1])
                    span.x_min++;
                for (int i = 0; i < grid_size; i++)
                    if (x_lines[i] <= rt)
                        span.x_max = i;
                while (span.y_min < grid_size - 1 && b > y_lines[span.y_min + 1])
                    span.y_min++;
                for (int j = 0; j < grid_size; j++)
                    if (y_lines[j] <= t)
                        span.y_max = j;
                internal_check((span.x_max >= span.x_min) && (span.y_max >= span.y_min),
                               "(x_max >= x_min) && (y_max >= y_min)", "mesh_util", __LINE__);
            }
        }
    });

    // Each column of cells takes its elements in the order of their identifiers, as one pass
    // over the elements would file them, so the cells list the same elements in the same order
    // on any number of threads; the columns are filled on the engine's threads.
    std::vector<std::vector<int>> column_elements(grid_size);
    for (int id = 0; id < count; id++)
        for (int i = spans[id].x_min; i <= spans[id].x_max; i++)
            column_elements[i].push_back(id);
    std::atomic<int> next_column{0};
    run_team(threads, [&](int) {
        // A column is claimed by one thread only, so its cells can grow and split without locks.
        // The elements themselves are only read, as one may lie in several columns.
        for (int i = next_column++; i < grid_size; i = next_column++)
            for (const int id : column_elements[i]) {
                Element* e = mesh->get_element_fast(id);
                for (int j = spans[id].y_min; j <= spans[id].y_max; j++) {
                    internal_check(m_grid[i][j]->belongs(e), "m_grid[i][j]->belongs(element)",
                                   "mesh_util", __LINE__);
                    m_grid[i][j]->add(e);
                }
            }
    });
}

Element* ElementLocationGrid::find(double x, double y) const
{
    // Only the upper limits are tested here. A point below the first line stays in column or row
    // 0, where the element tests decide. A point on an inner line goes to the lower cell, which
    // also lists the elements touching that line.
    if (x > x_lines[grid_size] || y > y_lines[grid_size])
        return nullptr;
    int i = 0, j = 0;
    while (i < grid_size - 1 && x > x_lines[i + 1])
        i++;
    while (j < grid_size - 1 && y > y_lines[j + 1])
        j++;
    return m_grid[i][j]->find(x, y);
}

} // namespace Vosmek::Vosmek2D
