// The class table itself is generated with the classes (richards_classes.cpp); here the van
// Genuchten-Mualem law they evaluate.
#include "richards/richards_forms.h"

#include "richards/richards_extfunction.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Richards
{

namespace
{

/// The terms of the law at h < 0, in the notation of the formulas below, with two powers: the
/// others follow from them (S = sqrt(P), t^(n-1) = u / t, A^(-1-m) = P / A), and B P = (u / A)^m =
/// (1 + 1/u)^-m is 1 - D.
struct Terms {
    double t;  // -alpha h
    double u;  // t^n
    double A;  // 1 + u
    double P;  // A^-m
    double S;  // A^(-m/2)
    double D;  // 1 - B P, B = t^(n m)
    double BP; // B P

    // B P tends to 1 in dry soil, where 1 - B P would cancel to 0 (about h < -1e8 / alpha for
    // n = 2) and leave a soil without conductivity: D is computed as -expm1(-m log1p(1 / u))
    // instead.
    Terms(const Soil& s, double h)
        : t(-s.alpha * h), u(std::pow(t, s.n)), A(1.0 + u), P(std::pow(A, -s.m)), S(std::sqrt(P)),
          D(-std::expm1(-s.m * std::log1p(1.0 / u))), BP(1.0 - D)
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
    return -(mn * s.ks * w.S * w.D / (w.A * h)) * (2.0 * w.BP + w.u * w.D / 2.0);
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
    const double D1 = -mn * w.BP / (w.A * h);
    const double D2 = (mn * w.BP / (w.A * w.A * h * h)) * (w.A + s.n * w.u - mn);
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
    const double dtheta = s.m * s.n * s.alpha * range * (w.u / w.t) * (w.P / w.A);
    return s.storativity * theta / s.thetaS + dtheta;
}

double capacityDerivative(const Soil& s, double h)
{
    if (saturated(h))
        return 0.0;
    const Terms w(s, h);
    const double range = s.thetaS - s.thetaR;
    const double scale = s.m * s.n * s.alpha * range;
    const double tn1 = w.u / w.t;
    const double dtheta = scale * tn1 * (w.P / w.A);
    // d/dh (t^(n-1) A^(-1-m)), with dt/dh = -alpha and dA/dh = -alpha n t^(n-1).
    const double d2theta = scale * s.alpha *
                           (-(s.n - 1.0) * (tn1 / w.t) * (w.P / w.A) +
                            s.n * (1.0 + s.m) * tn1 * tn1 * (w.P / (w.A * w.A)));
    return s.storativity * dtheta / s.thetaS + d2theta;
}

namespace
{

/// A small table per thread of the law's last answers, keyed by the numbers it depends on: the
/// assembly asks for the same head at the points of an element by each of the four functions,
/// and for the same vertex by every element around it.
template <std::size_t Keys, class Result> class Memo
{
public:
    template <class Compute> const Result& get(const std::array<double, Keys>& key, Compute compute)
    {
        std::uint64_t hash = 0x9e3779b97f4a7c15ull;
        for (double k : key) {
            std::uint64_t bits;
            std::memcpy(&bits, &k, sizeof bits);
            hash = (hash ^ bits) * 0x100000001b3ull;
            hash ^= hash >> 29;
        }
        Entry& e = m_entries[hash % m_entries.size()];
        if (!e.used || e.key != key) {
            e.key = key;
            e.result = compute();
            e.used = true;
        }
        return e.result;
    }

private:
    struct Entry {
        std::array<double, Keys> key{};
        Result result{};
        bool used = false;
    };
    std::array<Entry, 1024> m_entries{};
};

ConductivityValues computeConductivity(const Soil& s, double h)
{
    if (saturated(h))
        return {s.ks, 0.0, 0.0};
    const Terms w(s, h);
    const double mn = s.m * s.n;
    ConductivityValues v;
    v.k = s.ks * w.S * (w.D * w.D);
    v.slope = -(mn * s.ks * w.S * w.D / (w.A * h)) * (2.0 * w.BP + w.u * w.D / 2.0);
    const double S1 = -mn * w.u * w.S / (2.0 * w.A * h);
    const double S2 = -(mn * w.u * w.S / (2.0 * w.A * h * h)) *
                      (s.n - 1.0 - s.n * w.u / w.A - mn * w.u / (2.0 * w.A));
    const double D1 = -mn * w.BP / (w.A * h);
    const double D2 = (mn * w.BP / (w.A * w.A * h * h)) * (w.A + s.n * w.u - mn);
    v.curvature =
        s.ks * (S2 * w.D * w.D + 4.0 * S1 * w.D * D1 + 2.0 * w.S * D1 * D1 + 2.0 * w.S * w.D * D2);
    return v;
}

WaterValues computeWater(const Soil& s, double h)
{
    const double elastic = s.storativity / s.thetaS;
    if (saturated(h))
        return {s.thetaS, 0.0, s.storativity, 0.0};
    const Terms w(s, h);
    const double range = s.thetaS - s.thetaR;
    const double scale = s.m * s.n * s.alpha * range;
    const double tn1 = w.u / w.t;
    WaterValues v;
    v.theta = s.thetaR + range * w.P;
    v.slope = scale * tn1 * (w.P / w.A);
    v.capacity = elastic * v.theta + v.slope;
    // d/dh (t^(n-1) A^(-1-m)), with dt/dh = -alpha and dA/dh = -alpha n t^(n-1).
    const double d2theta = scale * s.alpha *
                           (-(s.n - 1.0) * (tn1 / w.t) * (w.P / w.A) +
                            s.n * (1.0 + s.m) * tn1 * tn1 * (w.P / (w.A * w.A)));
    v.capacitySlope = elastic * v.slope + d2theta;
    return v;
}

} // namespace

ConductivityValues conductivityValues(const Soil& s, double h)
{
    thread_local Memo<5, ConductivityValues> memo;
    return memo.get({h, s.ks, s.alpha, s.m, s.n}, [&] { return computeConductivity(s, h); });
}

WaterValues waterValues(const Soil& s, double h)
{
    thread_local Memo<7, WaterValues> memo;
    return memo.get({h, s.alpha, s.m, s.n, s.storativity, s.thetaS, s.thetaR},
                    [&] { return computeWater(s, h); });
}

} // namespace Richards
