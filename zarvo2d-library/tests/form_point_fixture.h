#pragma once

// The value of every form of a block's weak form at one integration point: weight 0.5, trial
// function u = 2 (u_x = 3, u_y = 5), test function v = 7 (v_x = 11, v_y = 13), at x = 0.25,
// y = 0.5, with the coefficient functions of the field's slots given as numbers. The table tests
// of the plug-ins compare these values with the literal integrands.

#include "plugin_requests.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class FormPointFixture
{
public:
    static constexpr double weight = 0.5, x = 0.25, y = 0.5;

    /// @param coefficients the coefficient functions' values of the field's slots
    /// @param offset the field's quantities offset (the ext array's entries before it are 0)
    FormPointFixture(const std::vector<double>& coefficients, int offset)
        : m_u(func(2.0, 3.0, 5.0)), m_v(func(7.0, 11.0, 13.0))
    {
        std::vector<double> entries(offset, 0.0);
        entries.insert(entries.end(), coefficients.begin(), coefficients.end());
        for (double s : entries) {
            m_slots.push_back(func(s, 0.0, 0.0));
            m_ext.push_back(m_slots.back().get());
        }
        m_geometry.x = m_x;
        m_geometry.y = m_y;
    }
    ~FormPointFixture() { m_geometry.x = m_geometry.y = nullptr; }

    /// Every volume and surface form of the weak form by its demangled class name (a class
    /// registered more than once keeps its last value).
    std::map<std::string, double> values(const WeakFormZarvo<double>& wf, int elementMarker)
    {
        m_geometry.elem_marker = elementMarker;
        std::map<std::string, double> result;
        double w[1] = {weight};
        for (auto* form : wf.get_mfvol())
            result[demangledName(typeid(*form))] =
                form->value(1, w, nullptr, m_u.get(), m_v.get(), &m_geometry, m_ext.data());
        for (auto* form : wf.get_vfvol())
            result[demangledName(typeid(*form))] =
                form->value(1, w, nullptr, m_v.get(), &m_geometry, m_ext.data());
        for (auto* form : wf.get_mfsurf())
            result[demangledName(typeid(*form))] =
                form->value(1, w, nullptr, m_u.get(), m_v.get(), &m_geometry, m_ext.data());
        for (auto* form : wf.get_vfsurf())
            result[demangledName(typeid(*form))] =
                form->value(1, w, nullptr, m_v.get(), &m_geometry, m_ext.data());
        return result;
    }

private:
    static std::unique_ptr<Vosmek::Vosmek2D::Func<double>> func(double value, double dx, double dy)
    {
        auto f = std::make_unique<Vosmek::Vosmek2D::Func<double>>(1, 1);
        f->val[0] = value;
        f->dx[0] = dx;
        f->dy[0] = dy;
        return f;
    }

    std::unique_ptr<Vosmek::Vosmek2D::Func<double>> m_u, m_v;
    std::vector<std::unique_ptr<Vosmek::Vosmek2D::Func<double>>> m_slots;
    std::vector<Vosmek::Vosmek2D::Func<double>*> m_ext;
    double m_x[1] = {x};
    double m_y[1] = {y};
    Vosmek::Vosmek2D::Geom<double> m_geometry;
};
