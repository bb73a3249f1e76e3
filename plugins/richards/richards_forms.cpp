// The class table itself is generated with the classes (richards_classes.cpp); here the van
// Genuchten-Mualem law they evaluate.
#include "richards/richards_forms.h"

#include "richards/richards_extfunction.h"

#include <cmath>

namespace Richards
{

namespace
{

/// The terms of the law at h < 0, in the notation of the formulas below.
struct Terms {
    double t; // -alpha h
    double u; // t^n
    double A; // 1 + u
    double S; // A^(-m/2)
    double P; // A^-m
    double B; // t^(n m)
    double D; // 1 - B P

    Terms(const Soil& s, double h)
        : t(-s.alpha * h), u(std::pow(t, s.n)), A(1.0 + u), S(std::pow(A, -s.m / 2.0)),
          P(std::pow(A, -s.m)), B(std::pow(t, s.n * s.m)), D(1.0 - B * P)
    {
    }
};

bool saturated(double h)
{
    return h > saturated_head;
}

} // namespace

double conductivity(const Soil& s, double h)
{
    if (saturated(h))
        return s.ks;
    const Terms w(s, h);
    return s.ks * w.S * (w.D * w.D);
}

double conductivityDerivative(const Soil& s, double h)
{
    if (saturated(h))
        return 0.0;
    const Terms w(s, h);
    const double mn = s.m * s.n;
    return -(mn * s.ks * w.S * w.D / (w.A * h)) * (2.0 * w.B * w.P + w.u * w.D / 2.0);
}

double conductivitySecondDerivative(const Soil& s, double h)
{
    if (saturated(h))
        return 0.0;
    const Terms w(s, h);
    const double mn = s.m * s.n;
    // K = Ks S D^2 with S(h) and D(h) differentiated twice.
    const double S1 = -mn * w.u * w.S / (2.0 * w.A * h);
    const double S2 = -(mn * w.u * w.S / (2.0 * w.A * h * h)) *
                      (s.n - 1.0 - s.n * w.u / w.A - mn * w.u / (2.0 * w.A));
    const double D1 = -mn * w.B * w.P / (w.A * h);
    const double D2 = (mn * w.B * w.P / (w.A * w.A * h * h)) * (w.A + s.n * w.u - mn);
    return s.ks *
           (S2 * w.D * w.D + 4.0 * S1 * w.D * D1 + 2.0 * w.S * D1 * D1 + 2.0 * w.S * w.D * D2);
}

double capacity(const Soil& s, double h)
{
    if (saturated(h))
        return s.storativity;
    const Terms w(s, h);
    const double range = s.thetaS - s.thetaR;
    const double theta = s.thetaR + range * w.P;
    const double dtheta =
        s.m * s.n * s.alpha * range * std::pow(w.t, s.n - 1.0) * std::pow(w.A, -1.0 - s.m);
    return s.storativity * theta / s.thetaS + dtheta;
}

double capacityDerivative(const Soil& s, double h)
{
    if (saturated(h))
        return 0.0;
    const Terms w(s, h);
    const double range = s.thetaS - s.thetaR;
    const double scale = s.m * s.n * s.alpha * range;
    const double tn1 = std::pow(w.t, s.n - 1.0);
    const double dtheta = scale * tn1 * std::pow(w.A, -1.0 - s.m);
    // d/dh (t^(n-1) A^(-1-m)), with dt/dh = -alpha and dA/dh = -alpha n t^(n-1).
    const double d2theta = scale * s.alpha *
                           (-(s.n - 1.0) * std::pow(w.t, s.n - 2.0) * std::pow(w.A, -1.0 - s.m) +
                            s.n * (1.0 + s.m) * tn1 * tn1 * std::pow(w.A, -2.0 - s.m));
    return s.storativity * dtheta / s.thetaS + d2theta;
}

} // namespace Richards
