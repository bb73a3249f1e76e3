/*
 * Builds the coefficient tables of Runge-Kutta methods: a square matrix A, weights B, nodes C and,
 * for embedded pairs, a second weight row B2 whose difference from B gives an error estimate. The
 * constructor looks up the stage count, allocates, then fills the arrays through list setters,
 * which pass each value to a bounds-checked setter for one entry. The base Table holds A and the
 * size, while this class owns the three vectors. The size must therefore be in place before a
 * vector is allocated, copied or indexed.
 */
#include "solver/butcher_table.h"

#include "common/exceptions.h"
#include "common/memory.h"

#include <cmath>
#include <cstring>

namespace Vosmek
{

namespace
{

/// Stage counts of the built-in methods, indexed by ButcherTableType.
constexpr unsigned int stage_counts[] = {1, 2, 3, 4, 1, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3,
                                         3, 5, 2, 4, 6, 6, 7, 3, 3, 3, 3, 5, 5, 7};
// Follows the length of stage_counts, so a new method needs its stage count at the position of its
// enumerator; a misplaced entry would allocate the wrong size for that method and those after it.
constexpr int type_count = sizeof(stage_counts) / sizeof(stage_counts[0]);

} // namespace

// Coefficients that a method doesn't list keep the values alloc() gave them: ExplicitEuler sets no
// A at all, and methods with a single weight row never touch B2.
ButcherTable::ButcherTable(ButcherTableType type)
{
    // Must come before the lookup below, which would otherwise read outside stage_counts for a
    // value cast from an arbitrary integer.
    if (static_cast<int>(type) < 0 || static_cast<int>(type) >= type_count)
        throw Exceptions::Exception("Unknown Butcher's table.");
    // Allocation has to precede the switch, because every setter checks its index against the
    // allocated size.
    ButcherTable::alloc(stage_counts[type]);

    const double s2 = std::sqrt(2.0);
    const double s6 = std::sqrt(6.0);
    // When editing coefficients, check that B and B2 each sum to 1 up to the rounding of the
    // literals, and that a row of A sums to its node in C unless a case says otherwise.
    switch (type) {
    case ExplicitEuler:
        set_B({1.0});
        set_C({0.0});
        break;
    case ExplicitRalston2:
        set_rows({{}, {2.0 / 3.0}});
        set_B({1.0 / 4.0, 3.0 / 4.0});
        set_C({0.0, 2.0 / 3.0});
        break;
    case ExplicitKutta3:
        set_rows({{}, {1.0 / 2.0}, {-1.0, 2.0}});
        set_B({1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0});
        set_C({0.0, 1.0 / 2.0, 1.0});
        break;
    case ExplicitRK4:
        // The leading zeros are placeholders that push a value into its column: in {0.0, 0.0, 1.0}
        // the 1 lands in A[3][2], so stage 3 depends on stage 2 alone.
        set_rows({{}, {1.0 / 2.0}, {0.0, 1.0 / 2.0}, {0.0, 0.0, 1.0}});
        set_B({1.0 / 6.0, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 6.0});
        set_C({0.0, 1.0 / 2.0, 1.0 / 2.0, 1.0});
        break;
    case ImplicitEuler:
        set_rows({{1.0}});
        set_B({1.0});
        set_C({1.0});
        break;
    case ImplicitTrapezoidal:
        // The stages run backwards in time: stage 0 sits at the end of the step and needs stage 1,
        // which is explicit at the start. ImplicitLobattoIIIA2 is the same method with the two
        // stages swapped.
        set_rows({{1.0 / 2.0, 1.0 / 2.0}, {0.0, 0.0}});
        set_B({1.0 / 2.0, 1.0 / 2.0});
        set_C({1.0, 0.0});
        break;
    case ImplicitSingly2:
        // A is full, yet it has one double eigenvalue, 1 - sqrt(2)/2, about 0.293: its trace is 2
        // - sqrt(2) and its determinant is the square of half of that.
        set_rows({{(5.0 - 3.0 * s2) / 4.0, (7.0 - 5.0 * s2) / 4.0},
                  {(1.0 + s2) / 4.0, (3.0 - s2) / 4.0}});
        set_B({(1.0 + s2) / 4.0, (3.0 - s2) / 4.0});
        set_C({3.0 - 2.0 * s2, 1.0});
        break;
    case ImplicitEffectiveSingly2:
        // The nodes are kept as they have always been stored, although they are not the row sums.
        set_rows({{(9.0 - 6.0 * s2) / 4.0, (2.0 * s2 - 3.0) / 4.0},
                  {(11.0 - 6.0 * s2) / 4.0, (2.0 * s2 - 1.0) / 4.0}});
        set_B({2.0 - s2, s2 - 1.0});
        set_C({0.0, 1.0});
        break;
    case ImplicitSDIRK2: {
        // Both stages share the diagonal g, about 0.293. The second row equals B and sums to 1, so
        // the last stage value is already the result of the step.
        const double g = 1.0 - 1.0 / s2;
        set_rows({{g, 0.0}, {1.0 / s2, g}});
        set_B({1.0 / s2, g});
        set_C({g, 1.0});
        break;
    }
    case ImplicitLobattoIIIA2:
        set_rows({{0.0, 0.0}, {1.0 / 2.0, 1.0 / 2.0}});
        set_B({1.0 / 2.0, 1.0 / 2.0});
        set_C({0.0, 1.0});
        break;
    case ImplicitTrapezoidalMidNodes:
        // As ImplicitEffectiveSingly2, the stored nodes are not the row sums.
        set_rows({{1.0 / 2.0, 1.0 / 2.0}, {0.0, 0.0}});
        set_B({1.0 / 2.0, 1.0 / 2.0});
        set_C({1.0 / 2.0, 1.0 / 2.0});
        break;
    case ImplicitLobattoIIIC2:
        // The first stage has node 0 but is still implicit: its row, 1/2 and -1/2, sums to zero
        // without being zero, so both stages are coupled.
        set_rows({{1.0 / 2.0, -1.0 / 2.0}, {1.0 / 2.0, 1.0 / 2.0}});
        set_B({1.0 / 2.0, 1.0 / 2.0});
        set_C({0.0, 1.0});
        break;
    case ImplicitLobattoIIIA3:
        // The three-stage IIIA, IIIB and IIIC tables share B and C, the Simpson weights 1/6, 2/3,
        // 1/6 at 0, 1/2, 1, and differ only in A. Here the zero first row makes the first stage
        // explicit.
        set_rows({{0.0, 0.0, 0.0},
                  {5.0 / 24.0, 1.0 / 3.0, -1.0 / 24.0},
                  {1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0}});
        set_B({1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0});
        set_C({0.0, 1.0 / 2.0, 1.0});
        break;
    case ImplicitLobattoIIIB3:
        // The zero last column means that no stage depends on the last one, which enters only
        // through B.
        set_rows({{1.0 / 6.0, -1.0 / 6.0, 0.0},
                  {1.0 / 6.0, 1.0 / 3.0, 0.0},
                  {1.0 / 6.0, 5.0 / 6.0, 0.0}});
        set_B({1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0});
        set_C({0.0, 1.0 / 2.0, 1.0});
        break;
    case ImplicitLobattoIIIC3:
        set_rows({{1.0 / 6.0, -1.0 / 3.0, 1.0 / 6.0},
                  {1.0 / 6.0, 5.0 / 12.0, -1.0 / 12.0},
                  {1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0}});
        set_B({1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0});
        set_C({0.0, 1.0 / 2.0, 1.0});
        break;
    case ImplicitRadauIIA3:
        // Every entry is nonzero, so all three stages are coupled. The last row repeats B, and the
        // nodes are about 0.155, 0.645 and 1.
        set_rows(
            {{(88.0 - 7.0 * s6) / 360.0, (296.0 - 169.0 * s6) / 1800.0, (-2.0 + 3.0 * s6) / 225.0},
             {(296.0 + 169.0 * s6) / 1800.0, (88.0 + 7.0 * s6) / 360.0, (-2.0 - 3.0 * s6) / 225.0},
             {(16.0 - s6) / 36.0, (16.0 + s6) / 36.0, 1.0 / 9.0}});
        set_B({(16.0 - s6) / 36.0, (16.0 + s6) / 36.0, 1.0 / 9.0});
        set_C({(4.0 - s6) / 10.0, (4.0 + s6) / 10.0, 1.0});
        break;
    case ImplicitSDIRK5Order4:
        set_rows({{1.0 / 4.0},
                  {1.0 / 2.0, 1.0 / 4.0},
                  {17.0 / 50.0, -1.0 / 25.0, 1.0 / 4.0},
                  {371.0 / 1360.0, -137.0 / 2720.0, 15.0 / 544.0, 1.0 / 4.0},
                  {25.0 / 24.0, -49.0 / 48.0, 125.0 / 16.0, -85.0 / 12.0, 1.0 / 4.0}});
        set_B({25.0 / 24.0, -49.0 / 48.0, 125.0 / 16.0, -85.0 / 12.0, 1.0 / 4.0});
        // The nodes are not ascending (0.25, 0.75, 0.55, 0.5, 1), so stage order must not be taken
        // for time order.
        set_C({1.0 / 4.0, 3.0 / 4.0, 11.0 / 20.0, 1.0 / 2.0, 1.0});
        break;
    case EmbeddedHeunEuler:
        set_rows({{}, {1.0}});
        set_B({1.0 / 2.0, 1.0 / 2.0});
        // B2 is the explicit Euler step, so B minus B2 is (-1/2, 1/2): the error estimate is half
        // the step times the difference of the two stages.
        set_B2({1.0, 0.0});
        set_C({0.0, 1.0});
        break;
    case EmbeddedBogackiShampine:
        // The last row equals B, so the fourth stage is evaluated at the new solution and can
        // serve as the first stage of the next step. It enters B2 with 1/8 but B with 0.
        set_rows({{}, {1.0 / 2.0}, {0.0, 3.0 / 4.0}, {2.0 / 9.0, 1.0 / 3.0, 4.0 / 9.0}});
        set_B({2.0 / 9.0, 1.0 / 3.0, 4.0 / 9.0, 0.0});
        set_B2({7.0 / 24.0, 1.0 / 4.0, 1.0 / 3.0, 1.0 / 8.0});
        set_C({0.0, 1.0 / 2.0, 3.0 / 4.0, 1.0});
        break;
    case EmbeddedFehlberg:
        set_rows({{},
                  {1.0 / 4.0},
                  {3.0 / 32.0, 9.0 / 32.0},
                  {1932.0 / 2197.0, -7200.0 / 2197.0, 7296.0 / 2197.0},
                  {439.0 / 216.0, -8.0, 3680.0 / 513.0, -845.0 / 4104.0},
                  {-8.0 / 27.0, 2.0, -3544.0 / 2565.0, 1859.0 / 4104.0, -11.0 / 40.0}});
        // B holds the fifth-order weights and B2 the fourth-order ones; swapping them would change
        // which solution the step advances with.
        set_B({16.0 / 135.0, 0.0, 6656.0 / 12825.0, 28561.0 / 56430.0, -9.0 / 50.0, 2.0 / 55.0});
        set_B2({25.0 / 216.0, 0.0, 1408.0 / 2565.0, 2197.0 / 4104.0, -1.0 / 5.0, 0.0});
        set_C({0.0, 1.0 / 4.0, 3.0 / 8.0, 12.0 / 13.0, 1.0, 1.0 / 2.0});
        break;
    case EmbeddedCashKarp:
        set_rows({{},
                  {1.0 / 5.0},
                  {3.0 / 40.0, 9.0 / 40.0},
                  {3.0 / 10.0, -9.0 / 10.0, 6.0 / 5.0},
                  {-11.0 / 54.0, 5.0 / 2.0, -70.0 / 27.0, 35.0 / 27.0},
                  {1631.0 / 55296.0, 175.0 / 512.0, 575.0 / 13824.0, 44275.0 / 110592.0,
                   253.0 / 4096.0}});
        set_B({37.0 / 378.0, 0.0, 250.0 / 621.0, 125.0 / 594.0, 0.0, 512.0 / 1771.0});
        set_B2({2825.0 / 27648.0, 0.0, 18575.0 / 48384.0, 13525.0 / 55296.0, 277.0 / 14336.0,
                1.0 / 4.0});
        set_C({0.0, 1.0 / 5.0, 3.0 / 10.0, 3.0 / 5.0, 1.0, 7.0 / 8.0});
        break;
    case EmbeddedDormandPrince:
        set_rows(
            {{},
             {1.0 / 5.0},
             {3.0 / 40.0, 9.0 / 40.0},
             {44.0 / 45.0, -56.0 / 15.0, 32.0 / 9.0},
             {19372.0 / 6561.0, -25360.0 / 2187.0, 64448.0 / 6561.0, -212.0 / 729.0},
             {9017.0 / 3168.0, -355.0 / 33.0, 46732.0 / 5247.0, 49.0 / 176.0, -5103.0 / 18656.0},
             {35.0 / 384.0, 0.0, 500.0 / 1113.0, 125.0 / 192.0, -2187.0 / 6784.0, 11.0 / 84.0}});
        // B repeats the last row of A with a closing 0, so the seventh stage is evaluated at the
        // new solution; only B2 uses it, with weight 1/40.
        set_B(
            {35.0 / 384.0, 0.0, 500.0 / 1113.0, 125.0 / 192.0, -2187.0 / 6784.0, 11.0 / 84.0, 0.0});
        set_B2({5179.0 / 57600.0, 0.0, 7571.0 / 16695.0, 393.0 / 640.0, -92097.0 / 339200.0,
                187.0 / 2100.0, 1.0 / 40.0});
        set_C({0.0, 1.0 / 5.0, 3.0 / 10.0, 4.0 / 5.0, 8.0 / 9.0, 1.0, 1.0});
        break;
    case EmbeddedTRBDF2: {
        // With g about 0.586, d about 0.293 and w about 0.354, the second row gives 2d = g and the
        // third 2w + d = 1, matching the nodes below.
        const double g = 2.0 - s2;
        const double d = g / 2.0;
        const double w = s2 / 4.0;
        set_rows({{0.0, 0.0, 0.0}, {d, d, 0.0}, {w, w, d}});
        set_B({w, w, d});
        // Here B2 is the more accurate row, third order against second for B, the reverse of the
        // explicit pairs above.
        set_B2({(1.0 - w) / 3.0, (3.0 * w + 1.0) / 3.0, d / 3.0});
        set_C({0.0, g, 1.0});
        break;
    }
    case EmbeddedDoubleTrapezoidal:
        // Two trapezoidal half steps written as one method: the second row reaches the midpoint
        // and the third, equal to B, the end. B2 puts Simpson weights on the same stages and is of
        // third order.
        set_rows({{0.0, 0.0, 0.0}, {1.0 / 4.0, 1.0 / 4.0, 0.0}, {1.0 / 4.0, 1.0 / 2.0, 1.0 / 4.0}});
        set_B({1.0 / 4.0, 1.0 / 2.0, 1.0 / 4.0});
        set_B2({1.0 / 6.0, 2.0 / 3.0, 1.0 / 6.0});
        set_C({0.0, 1.0 / 2.0, 1.0});
        break;
    case EmbeddedSDIRK3Stage23A:
        set_rows({{0.435866521508},
                  {0.282066732, 0.435866521508},
                  {1.208496649, -0.6443632015, 0.435866521508}});
        set_B({1.208496649, -0.6443632015, 0.435866521508});
        set_B2({0.77263013745746, 0.22736986254254, 0.0});
        set_C({0.435866521508, 0.717933260755, 1.0});
        break;
    case EmbeddedSDIRK3Stage23B:
        set_rows({{0.292893218813},
                  {0.798989873223, 0.292893218813},
                  {0.740789228841, 0.259210771159, 0.292893218813}});
        set_B({0.691665115992, 0.503597029883, -0.195262145876});
        set_B2({0.74078922884, 0.259210771159, 0.0});
        // The last two nodes exceed 1, so time-dependent terms are evaluated beyond the end of the
        // step. Unlike in the 23A table, the last row of A differs from B.
        set_C({0.292893218813, 1.091883092037, 1.292893218813});
        break;
    case EmbeddedSDIRK5Stage24:
    // Both types share A, B and C and differ only in the B2 chosen at the end, so a change to the
    // shared values affects both.
    case EmbeddedSDIRK5Stage34: {
        const double g = 0.435866521508;
        set_rows({{g},
                  {-1.1358665215, g},
                  {1.08543330679, -0.721299828287, g},
                  {0.416349501547, 0.190984004184, -0.118643265417, g},
                  {0.896869652944, 0.0182725272734, -0.0845900310706, -0.266418670647, g}});
        set_B({0.896869652944, 0.0182725272734, -0.0845900310706, -0.266418670647, g});
        // The second node is negative, -1.1358665215 + g = -0.7, which places that stage before
        // the start of the step.
        set_C({g, -0.7, 0.8, 0.924556761814, 1.0});
        if (type == EmbeddedSDIRK5Stage24)
            set_B2({1.0564621610705236, -0.05646216107052357, 0.0, 0.0, 0.0});
        else
            set_B2({0.77669193291, 0.0297472791484, -0.0267440239074, 0.220304811849, 0.0});
        break;
    }
    case EmbeddedDIRK7Stage45: {
        const double g = 0.28589;
        // The explicit first stage has a zero diagonal, while the other six share g; code that
        // assumes one diagonal value for all stages would be wrong here.
        set_rows({{0.0},
                  {0.28589, g},
                  {0.142945, 0.924011005, g},
                  {0.16803599, -0.04941651, -0.004509476, g},
                  {0.182315, -0.112951603, -0.027793233, 0.422539833, g},
                  {0.24756392, -0.425378071, -0.107036282, 0.395700134, 0.503260302, g},
                  {0.13001804, 0.0, -0.019290177, 0.535386266, 0.234313169, -0.166317293, g}});
        set_B({0.13001804, 0.0, -0.019290177, 0.535386266, 0.234313169, -0.166317293, g});
        set_B2({0.094388663, 0.0, -0.039782614, 0.745608552, -0.505129807, 0.704915206, 0.0});
        set_C({0.0, 0.57178, 1.352846, 0.4, 0.75, 0.9, 1.0});
        break;
    }
    }
}

// Table(other) must run first, since copy_from() takes the array lengths from this object's own
// size.
ButcherTable::ButcherTable(const ButcherTable& other) : Table(other)
{
    copy_from(other);
}

ButcherTable& ButcherTable::operator=(const ButcherTable& other)
{
    // Without this test, self-assignment would lose the weights: copy_from() frees the arrays
    // before reading them from other.
    if (this != &other) {
        Table::operator=(other);
        copy_from(other);
    }
    return *this;
}

ButcherTable::~ButcherTable()
{
    ButcherTable::free();
}

// Any earlier vectors are released first, so B, B2 and C must be null or owned arrays on entry.
// Old coefficients are not carried over.
void ButcherTable::alloc(unsigned int size)
{
    free();
    Table::alloc(size);
    B = calloc_with_check<double>(size, this);
    B2 = calloc_with_check<double>(size, this);
    C = calloc_with_check<double>(size, this);
}

void ButcherTable::free()
{
    delete[] B;
    delete[] B2;
    delete[] C;
    // Nulling the pointers makes a repeated call harmless, as alloc(), copy_from() and the
    // destructor all come through here. A is not touched.
    B = B2 = C = nullptr;
}

void ButcherTable::copy_from(const ButcherTable& other)
{
    free();
    B = calloc_with_check<double>(size, this);
    B2 = calloc_with_check<double>(size, this);
    C = calloc_with_check<double>(size, this);
    // memcpy requires valid pointers even for a length of zero, so an empty table skips the
    // copies.
    if (size > 0) {
        std::memcpy(B, other.B, size * sizeof(double));
        std::memcpy(B2, other.B2, size * sizeof(double));
        std::memcpy(C, other.C, size * sizeof(double));
    }
}

void ButcherTable::check_index(unsigned int i) const
{
    // One test covers both ends, because a negative argument converts to a large unsigned value. A
    // three-stage table accepts 0 to 2.
    if (i >= size)
        throw Exceptions::Exception("Invalid access to a Butcher's table.");
}

double ButcherTable::get_A(unsigned int i, unsigned int j) const
{
    check_index(i);
    check_index(j);
    return A[i][j];
}

double ButcherTable::get_B(unsigned int i) const
{
    check_index(i);
    return B[i];
}

double ButcherTable::get_B2(unsigned int i) const
{
    check_index(i);
    return B2[i];
}

double ButcherTable::get_C(unsigned int i) const
{
    check_index(i);
    return C[i];
}

// Only the range is checked, not the structure: a nonzero value on or above the diagonal turns an
// explicit method into an implicit one.
void ButcherTable::set_A(unsigned int i, unsigned int j, double value)
{
    check_index(i);
    check_index(j);
    A[i][j] = value;
}

void ButcherTable::set_B(unsigned int i, double value)
{
    check_index(i);
    B[i] = value;
}

void ButcherTable::set_B2(unsigned int i, double value)
{
    check_index(i);
    B2[i] = value;
}

void ButcherTable::set_C(unsigned int i, double value)
{
    check_index(i);
    C[i] = value;
}

// Rows may be shorter than the stage count or empty; entries left out are not reset. For {{},
// {1/2}, {-1, 2}} the empty row only advances i, then A[1][0], A[2][0] and A[2][1] are written. A
// row that is too long throws in set_A().
void ButcherTable::set_rows(std::initializer_list<std::initializer_list<double>> rows)
{
    unsigned int i = 0;
    for (const auto& row : rows) {
        unsigned int j = 0;
        for (double value : row)
            set_A(i, j++, value);
        i++;
    }
}

// The two-argument call selects the indexed overload, so this doesn't recurse. A list longer than
// the stage count throws after the valid entries have been written, and a shorter one leaves the
// tail as it was.
void ButcherTable::set_B(std::initializer_list<double> values)
{
    unsigned int i = 0;
    for (double value : values)
        set_B(i++, value);
}

void ButcherTable::set_B2(std::initializer_list<double> values)
{
    unsigned int i = 0;
    for (double value : values)
        set_B2(i++, value);
}

void ButcherTable::set_C(std::initializer_list<double> values)
{
    unsigned int i = 0;
    for (double value : values)
        set_C(i++, value);
}

} // namespace Vosmek
