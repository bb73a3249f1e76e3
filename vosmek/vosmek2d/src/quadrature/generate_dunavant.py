#!/usr/bin/python3
"""Writes dunavant_tables.cpp: the symmetric Gaussian triangle rules of Dunavant, degrees 1 to 20.

The rules come from Gmsh's library (libgmsh, through its C interface), which returns the published
Dunavant rules on the triangle (0,0), (1,0), (0,1). They are mapped to the engine's reference
triangle (-1,-1), (1,-1), (-1,1): the point (u, v) becomes (-1 + 2u, -1 + 2v) and the weights are
scaled by 4, so that they sum to 2.

The published values carry up to about 1e-9 (degree 20) of error in their moments, and the
degree-20 rule has one point whose two equal barycentric values differ by 1e-8. So each rule is
polished: its points are grouped into symmetry orbits (the centroid, 3-point and 6-point orbits),
and a Gauss-Newton iteration on the orbit parameters drives every moment x^a y^b, a + b <= degree,
to its exact value. The polished rule is the published rule (the same orbits, the points within
1e-7 of the published ones), integrating to full double precision.

The orbits are parameterised by the scaled barycentric values X_k = 2 b_k - 1 (X_0 + X_1 + X_2 =
-1), so that a point of the reference triangle is (X_1, X_2) and the polished doubles are stored
as they are.

Run by hand (the build does not run it):  ./generate_dunavant.py > dunavant_tables.cpp
Needs: libgmsh (Debian package libgmsh-dev or libgmsh4.8) and python3-numpy.
"""
import ctypes
import decimal
import math
import sys
from decimal import Decimal
from fractions import Fraction

import numpy as np

MAX_DEGREE = 20
EXPECTED_COUNTS = [1, 3, 4, 6, 7, 12, 13, 16, 19, 25, 27, 33, 37, 42, 48, 52, 61, 70, 73, 79]
GMSH_TRIANGLE = 2  # Gmsh's element type of the 3-node triangle
# Points whose barycentric values agree to this are taken as one: the published degree-20 rule
# has a point of a 3-point orbit whose two equal values differ by 1e-8.
MATCH_TOL = 1e-7


def gmsh_rules():
    lib = ctypes.CDLL("libgmsh.so")
    ierr = ctypes.c_int()
    lib.gmshInitialize(0, None, 0, ctypes.byref(ierr))
    if ierr.value != 0:
        sys.exit("gmshInitialize failed")
    rules = []
    for degree in range(1, MAX_DEGREE + 1):
        coords = ctypes.POINTER(ctypes.c_double)()
        ncoords = ctypes.c_size_t()
        weights = ctypes.POINTER(ctypes.c_double)()
        nweights = ctypes.c_size_t()
        lib.gmshModelMeshGetIntegrationPoints(
            GMSH_TRIANGLE, ("Gauss%d" % degree).encode(), ctypes.byref(coords),
            ctypes.byref(ncoords), ctypes.byref(weights), ctypes.byref(nweights),
            ctypes.byref(ierr))
        if ierr.value != 0:
            sys.exit("gmshModelMeshGetIntegrationPoints failed for degree %d" % degree)
        n = nweights.value
        if n != EXPECTED_COUNTS[degree - 1]:
            sys.exit("degree %d: %d points, expected %d" % (degree, n, EXPECTED_COUNTS[degree - 1]))
        rules.append([(-1 + 2 * coords[3 * i], -1 + 2 * coords[3 * i + 1], 4 * weights[i])
                      for i in range(n)])
    lib.gmshFinalize(ctypes.byref(ierr))
    return rules


class Orbit:
    """A set of points that the symmetries of the triangle permute into each other.

    Parameters: the weight, then the free scaled barycentric values (none for the centroid, a for
    the 3-point orbit (a, a, -1 - 2a), a and b for the 6-point orbit (a, b, -1 - a - b))."""

    def __init__(self, weight, bary):
        self.params = [Decimal(weight)]
        srt = sorted(bary)
        if abs(srt[0] - srt[2]) < MATCH_TOL:
            self.size = 1
        elif abs(srt[0] - srt[1]) < MATCH_TOL or abs(srt[1] - srt[2]) < MATCH_TOL:
            self.size = 3
            self.params.append(Decimal(srt[1]))  # the repeated value
        else:
            self.size = 6
            self.params += [Decimal(srt[0]), Decimal(srt[1])]

    def values(self):
        """The three scaled barycentric values (a, b, c) of the orbit's generating point."""
        if self.size == 1:
            third = Decimal(-1) / 3
            return (third, third, third)
        if self.size == 3:
            a = self.params[1]
            return (a, a, -1 - 2 * a)
        a, b = self.params[1], self.params[2]
        return (a, b, -1 - a - b)

    def derivatives(self):
        """d(a, b, c)/d(parameter) for each free barycentric parameter."""
        if self.size == 1:
            return []
        if self.size == 3:
            return [(1, 1, -2)]
        return [(1, 0, -1), (0, 1, -1)]


def group_orbits(rule):
    """Each point becomes (orbit, permutation): scaled barycentric value k of the point is entry
    perm[k] of the orbit's values."""
    orbits = []
    members = []
    for (x, y, w) in rule:
        bary = (-1 - x - y, x, y)
        found = None
        for o in orbits:
            if abs(float(o.params[0]) - w) < 1e-12 and np.allclose(
                    sorted(float(v) for v in o.values()), sorted(bary), atol=MATCH_TOL):
                found = o
                break
        if found is None:
            found = Orbit(w, bary)
            orbits.append(found)
        vals = found.values()
        perm = []
        for k in range(3):
            cands = [i for i in range(3)
                     if abs(float(vals[i]) - bary[k]) < MATCH_TOL and i not in perm]
            if not cands:
                sys.exit("cannot match point %r to its orbit" % (bary,))
            perm.append(cands[0])
        members.append((found, tuple(perm)))
    for o in orbits:
        count = sum(1 for (m, _) in members if m is o)
        if count != o.size:
            sys.exit("orbit of size %d has %d points" % (o.size, count))
    return orbits, members


def exact_moment(a, b):
    """Integral of x^a y^b over the reference triangle (-1,-1), (1,-1), (-1,1): with x = 2u - 1,
    y = 2v - 1, expand the powers and use the integral a! b! / (a + b + 2)! of u^a v^b over the
    triangle (0,0), (1,0), (0,1)."""
    total = Fraction(0)
    for i in range(a + 1):
        for j in range(b + 1):
            coef = math.comb(a, i) * math.comb(b, j) * 2 ** (i + j) * (-1) ** (a - i + b - j)
            total += coef * Fraction(math.factorial(i) * math.factorial(j),
                                     math.factorial(i + j + 2))
    return 4 * total


def points_of(members):
    """The points (x, y, weight), each value rounded once to the nearest double."""
    out = []
    for (o, perm) in members:
        vals = o.values()
        bary = [vals[perm[k]] for k in range(3)]
        out.append((float(bary[1]), float(bary[2]), float(o.params[0])))
    return out


def residuals_and_jacobian(orbits, members, degree):
    index = {}
    nparams = 0
    for o in orbits:
        index[id(o)] = nparams
        nparams += len(o.params)
    exps = [(a, b) for a in range(degree + 1) for b in range(degree + 1 - a)]
    res = []
    jac = np.zeros((len(exps), nparams))
    for r, (a, b) in enumerate(exps):
        total = Decimal(0)
        for (o, perm) in members:
            vals = o.values()
            total += o.params[0] * vals[perm[1]] ** a * vals[perm[2]] ** b
            u, v = float(vals[perm[1]]), float(vals[perm[2]])
            w = float(o.params[0])
            mono = u ** a * v ** b
            base = index[id(o)]
            jac[r, base] += mono
            du_dv = [(d[perm[1]], d[perm[2]]) for d in o.derivatives()]
            for p, (du, dv) in enumerate(du_dv):
                dm = 0.0
                if a > 0:
                    dm += a * u ** (a - 1) * v ** b * du
                if b > 0:
                    dm += b * u ** a * v ** (b - 1) * dv
                jac[r, base + 1 + p] += w * dm
        exact = exact_moment(a, b)
        res.append(total - Decimal(exact.numerator) / Decimal(exact.denominator))
    return res, jac


def polish(orbits, members, degree):
    """Gauss-Newton with the residuals in 50-digit decimals and the Jacobian in doubles: the
    parameters converge to the exact rule far below double precision before they are rounded."""
    for _ in range(60):
        res, jac = residuals_and_jacobian(orbits, members, degree)
        if max(abs(r) for r in res) < Decimal("1e-35"):
            break
        step = np.linalg.lstsq(jac, -np.array([float(r) for r in res]), rcond=None)[0]
        k = 0
        for o in orbits:
            for p in range(len(o.params)):
                o.params[p] += Decimal(float(step[k]))
                k += 1
    res, _ = residuals_and_jacobian(orbits, members, degree)
    return float(max(abs(r) for r in res))


def main():
    decimal.getcontext().prec = 50
    rules = gmsh_rules()
    out = sys.stdout
    out.write("// Generated by generate_dunavant.py from the published Dunavant rules (see there).\n")
    out.write("// Do not edit by hand.\n")
    out.write('#include "quadrature/dunavant_tables.h"\n\n')
    out.write("namespace Vosmek::Vosmek2D {\n\n")
    out.write("namespace {\n\n")
    for degree, rule in enumerate(rules, start=1):
        orbits, members = group_orbits(rule)
        before = points_of(members)
        err = polish(orbits, members, degree)
        after = points_of(members)
        moved = max(abs(p[i] - q[i]) for p, q in zip(before, after) for i in range(3))
        if err > 1e-30 or moved > 1e-6:
            sys.exit("degree %d: moment error %g, moved %g" % (degree, err, moved))
        sys.stderr.write("degree %2d: %2d points, %2d orbits, moment error %.1e, moved %.1e\n"
                         % (degree, len(rule), len(orbits), err, moved))
        out.write("// Degree %d, %d point%s.\n" % (degree, len(rule), "" if len(rule) == 1 else "s"))
        out.write("const double3 tri_rule_%d[%d] = {\n" % (degree, len(rule)))
        for (u, v, w) in after:
            out.write("    {%.17g, %.17g, %.17g},\n" % (u, v, w))
        out.write("};\n\n")
    out.write("} // namespace\n\n")
    names = ["tri_rule_1"] + ["tri_rule_%d" % d for d in range(1, MAX_DEGREE + 1)]
    out.write("const double3* const dunavant_tables[%d] = {\n" % (MAX_DEGREE + 1))
    for i in range(0, len(names), 7):
        out.write("    " + " ".join(n + "," for n in names[i:i + 7]) + "\n")
    out.write("};\n\n")
    out.write("const int dunavant_num_points[%d] = {\n    1," % (MAX_DEGREE + 1))
    out.write("".join(" %d," % n for n in EXPECTED_COUNTS))
    out.write("\n};\n\n")
    out.write("} // namespace Vosmek::Vosmek2D\n")


if __name__ == "__main__":
    main()
