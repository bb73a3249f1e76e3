#pragma once

#include "solver/table.h"

#include <initializer_list>

namespace Vosmek
{

/// The built-in Runge-Kutta methods. The numbers are stored in settings and files; keep them.
enum ButcherTableType {
    ExplicitEuler = 0,
    ExplicitRalston2 = 1,
    ExplicitKutta3 = 2,
    ExplicitRK4 = 3,
    ImplicitEuler = 4,
    ImplicitTrapezoidal = 5,
    ImplicitSingly2 = 6,
    ImplicitEffectiveSingly2 = 7,
    ImplicitSDIRK2 = 8,
    ImplicitLobattoIIIA2 = 9,
    ImplicitTrapezoidalMidNodes = 10,
    ImplicitLobattoIIIC2 = 11,
    ImplicitLobattoIIIA3 = 12,
    ImplicitLobattoIIIB3 = 13,
    ImplicitLobattoIIIC3 = 14,
    ImplicitRadauIIA3 = 15,
    ImplicitSDIRK5Order4 = 16,
    EmbeddedHeunEuler = 17,
    EmbeddedBogackiShampine = 18,
    EmbeddedFehlberg = 19,
    EmbeddedCashKarp = 20,
    EmbeddedDormandPrince = 21,
    EmbeddedTRBDF2 = 22,
    EmbeddedDoubleTrapezoidal = 23,
    EmbeddedSDIRK3Stage23A = 24,
    EmbeddedSDIRK3Stage23B = 25,
    EmbeddedSDIRK5Stage24 = 26,
    EmbeddedSDIRK5Stage34 = 27,
    EmbeddedDIRK7Stage45 = 28
};

/// The coefficients of a Runge-Kutta method: the stage matrix A, the weights B, the weights B2 of
/// the embedded method (zero for methods without one) and the nodes C. In embedded methods B is
/// the higher-order method and B2 the lower-order one.
class ButcherTable : public Table
{
public:
    /// Builds one of the built-in methods.
    /// @throws Exceptions::Exception "Unknown Butcher's table." for a value outside 0..28.
    explicit ButcherTable(ButcherTableType type);
    ButcherTable(const ButcherTable& other);
    ButcherTable& operator=(const ButcherTable& other);
    ~ButcherTable() override;

    /// The base allocation plus zeroed B, B2 and C of `size` entries.
    /// @throws Exceptions::Exception when an array cannot be allocated (after free()).
    void alloc(unsigned int size) override;
    /// Releases B, B2 and C.
    virtual void free();

    /// Every accessor and setter below throws Exceptions::Exception
    /// "Invalid access to a Butcher's table." for an index not below get_size().
    double get_A(unsigned int i, unsigned int j) const;
    double get_B(unsigned int i) const;
    double get_B2(unsigned int i) const;
    double get_C(unsigned int i) const;
    void set_A(unsigned int i, unsigned int j, double value);
    void set_B(unsigned int i, double value);
    void set_B2(unsigned int i, double value);
    void set_C(unsigned int i, double value);

private:
    void check_index(unsigned int i) const;
    void copy_from(const ButcherTable& other);
    /// Fills A row by row from the first stage on; each row has as many entries as given.
    void set_rows(std::initializer_list<std::initializer_list<double>> rows);
    void set_B(std::initializer_list<double> values);
    void set_B2(std::initializer_list<double> values);
    void set_C(std::initializer_list<double> values);

    double* B = nullptr;
    double* B2 = nullptr;
    double* C = nullptr;
};

} // namespace Vosmek
