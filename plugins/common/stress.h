#pragma once

/// A plane stress tensor and the force densities taken from it, the same for every plug-in (see
/// egg_shell.h for the egg shell's sign and edge_sides.h for edges).
namespace Kit
{

/// A symmetric tensor of the plane: (xx, xy; xy, yy).
struct PlaneStress {
    double xx = 0.0;
    double xy = 0.0;
    double yy = 0.0;
};

/// The force density of the egg shell on the body inside: -(T grad g), g the shell's weight.
inline void eggShellForce(const PlaneStress& t, double gx, double gy, double& fx, double& fy)
{
    fx = -(t.xx * gx + t.xy * gy);
    fy = -(t.xy * gx + t.yy * gy);
}

/// The force density on the body across an element side: -(T n), n = (ty, -tx) the side's outer
/// normal.
inline void sideForce(const PlaneStress& t, double tx, double ty, double& fx, double& fy)
{
    const double nx = ty, ny = -tx;
    fx = -(t.xx * nx + t.xy * ny);
    fy = -(t.xy * nx + t.yy * ny);
}

/// The torque of a force density about the origin: x f_y - y f_x (counter-clockwise positive).
inline double torque(double x, double y, double fx, double fy)
{
    return x * fy - y * fx;
}

} // namespace Kit
