#pragma once

// One integration point of a field's integrands, outside any assembly: the coefficient functions
// of the field's slots (0 until set), the trial and test functions and the iterate (0 until
// set) and the point's coordinates px[0], py[0]; point() is the Kit::FormPoint over them.

#include "common/form_point.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <array>
#include <memory>

template <int SlotCount> class FieldPoint
{
public:
    using Function = Vosmek::Vosmek2D::Func<double>;

    FieldPoint(double x, double y)
    {
        for (int s = 0; s < SlotCount; ++s) {
            m_coefficients[s] = std::make_unique<Function>(1, 1);
            m_coefficients[s]->val[0] = 0.0;
            m_slotPointers[s] = m_coefficients[s].get();
        }
        px[0] = x;
        py[0] = y;
        geometry.x = px;
        geometry.y = py;
        for (Function* f : {&u, &v, &U})
            f->val[0] = f->dx[0] = f->dy[0] = 0.0;
    }
    ~FieldPoint() { geometry.x = geometry.y = nullptr; }
    FieldPoint(const FieldPoint&) = delete;
    FieldPoint& operator=(const FieldPoint&) = delete;

    /// The coefficient function of the slot, the same at the point.
    void set(int slot, double value) { m_coefficients[slot]->val[0] = value; }

    Kit::FormPoint<double> point()
    {
        Kit::FormPoint<double> p;
        p.trial = &u;
        p.test = &v;
        p.iterate = &U;
        p.geometry = &geometry;
        p.ext = m_slotPointers.data();
        return p;
    }

    double px[1];
    double py[1];
    Vosmek::Vosmek2D::Geom<double> geometry;
    Function u{1, 1}, v{1, 1}, U{1, 1};

private:
    std::array<std::unique_ptr<Function>, SlotCount> m_coefficients;
    std::array<Function*, SlotCount> m_slotPointers;
};
