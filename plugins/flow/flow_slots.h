#pragma once

namespace Flow
{

/// The coefficient slots of a flow field among a form's external functions, counted from the
/// field's quantities offset: the module file's volume quantities in file order (none is
/// nonlinear, so one slot each; the module has no derived functions).
enum Slot : int { fl_mu = 0, fl_rho, fl_fx, fl_fy, slot_count };

/// The solution components of a flow field, counted from its first: the velocity in x (the radius
/// about an axis), the velocity in y (axial) and the pressure.
enum Component : int { velocity_x = 0, velocity_y, pressure, component_count };

} // namespace Flow
