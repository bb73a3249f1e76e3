#pragma once

// The values a mesh function (a plug-in's view filter) shows at the points the views read: the
// vertices of every active element, as the linearizer reads them, and the quadrature points of an
// element, with their physical coordinates; and a table of a view filter's variables against
// their closed forms at the vertices.

#include "function/mesh_function.h"
#include "mesh/mesh.h"
#include "mesh/refmap.h"
#include "quadrature/quad.h"
#include "views/linearizer_point_set.h"
#include "vosmek2d/plugin_interface.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

/// Calls visit(element) for every used, active element of the mesh.
template <typename Visit>
void forEachActiveElement(const Vosmek::Vosmek2D::MeshSharedPtr& mesh, Visit&& visit)
{
    for (int id = 0; id < mesh->get_max_element_id(); ++id) {
        Vosmek::Vosmek2D::Element* e = mesh->get_element_fast(id);
        if (e && e->used && e->active)
            visit(*e);
    }
}

/// Calls visit(element, x, y, value) at every vertex of every active element of the function's
/// mesh.
template <typename Visit>
void forEachVertexValue(Vosmek::Vosmek2D::MeshFunction<double>& function, Visit&& visit)
{
    function.set_quad_2d(&Vosmek::Vosmek2D::Views::linearizer_point_set);
    forEachActiveElement(function.get_mesh(), [&](Vosmek::Vosmek2D::Element& e) {
        function.set_active_element(&e);
        function.set_quad_order(0, Vosmek::Vosmek2D::V2D_VAL_0);
        const double* values = function.get_fn_values();
        for (unsigned v = 0; v < e.nvert; ++v)
            visit(static_cast<const Vosmek::Vosmek2D::Element&>(e), e.vn[v]->x, e.vn[v]->y,
                  values[v]);
    });
}

/// Calls visit(point, x, y, value) at the points of the standard quadrature of the order on the
/// element.
template <typename Visit>
void forEachQuadratureValue(Vosmek::Vosmek2D::MeshFunction<double>& function,
                            Vosmek::Vosmek2D::Element& element, int order, Visit&& visit)
{
    using Vosmek::Vosmek2D::g_quad_2d_std;
    function.set_quad_2d(&g_quad_2d_std);
    function.set_active_element(&element);
    function.set_quad_order(order, Vosmek::Vosmek2D::V2D_VAL_0);
    const double* values = function.get_fn_values();
    const double* x = function.get_refmap()->get_phys_x(order);
    const double* y = function.get_refmap()->get_phys_y(order);
    const int points = g_quad_2d_std.get_num_points(order, element.get_mode());
    for (int k = 0; k < points; ++k)
        visit(k, x[k], y[k], values[k]);
}

/// One component of a variable of a view filter and its closed form at a point.
struct FilterCase {
    const char* variable;
    PhysicFieldVariableComp component;
    std::function<double(double x, double y)> expected;
};

/// The plug-in's view filter of each case over the solutions shows the closed form at every
/// vertex, within tolerance(closed form); `check` is asked of each filter first, when given.
inline void
expectFilterCases(PluginInterface& plugin, FieldInfo* field,
                  const std::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<double>>& solutions,
                  const std::vector<FilterCase>& cases,
                  const std::function<double(double expected)>& tolerance,
                  const std::function<void(Vosmek::Vosmek2D::MeshFunction<double>&)>& check = {})
{
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variable << " " << c.component);
        const Vosmek::Vosmek2D::MeshFunctionSharedPtr<double> filter =
            plugin.filter(field, 0, 0, SolutionMode_Normal, solutions, c.variable, c.component);
        if (check)
            check(*filter);
        forEachVertexValue(*filter,
                           [&](const Vosmek::Vosmek2D::Element&, double x, double y, double value) {
                               const double expected = c.expected(x, y);
                               EXPECT_NEAR(value, expected, tolerance(expected));
                           });
    }
}
