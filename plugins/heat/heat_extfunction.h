#pragma once

#include "common/coefficient_functions.h"
#include "common/scalar_terms.h"
#include "heat_module_names.h"

/// The heat material functions: one quantity of the element's label at the points. The named
/// classes are generated from the class table.
namespace Heat
{

/// Where a material function looks its quantity up.
/// - constant: the quantity's number (sources and velocities, which have no table);
/// - iterate: the table at the temperature of the current iterate (Picard and Newton);
/// - handedOver: the table at the temperature of the solution handed over to the weak form (the
///   field as the source of a weak coupling);
/// - iterateIfAny: a linear analysis, which has no iterate in its own solve: the table at the
///   iterate's temperature where the assembly has one (a nonlinear block), else the quantity's
///   number. A table is never read at 0 K.
enum class Argument { constant, iterate, handedOver, iterateIfAny };

/// A heat material quantity: numberFromTable(T), or derivativeFromTable(T) for a derivative
/// function, with T the temperature the argument names.
template <const char* Quantity, const char* ShortName, bool Derivative, Argument A>
struct Material : Kit::QuantityNames<Quantity, ShortName, extfunction_source, __LINE__> {
    static constexpr bool derivative = Derivative;

    /// @throws as WeakFormZarvo::offsetInfo and Value::numberFromTable
    template <class Function>
    static void evaluate(const Function& function, const Value& value, int n,
                         Vosmek::Vosmek2D::Func<double>** ext,
                         Vosmek::Vosmek2D::Func<double>** u_ext,
                         Vosmek::Vosmek2D::Func<double>* result, Vosmek::Vosmek2D::Geom<double>*)
    {
        const Vosmek::Vosmek2D::Func<double>* temperature = nullptr;
        if constexpr (A != Argument::constant) {
            const Offset offset = function.weakForm()->offsetInfo(
                static_cast<const FieldInfo*>(nullptr), function.fieldInfo());
            if constexpr (A == Argument::handedOver)
                temperature = ext[offset.prevSol];
            else if (u_ext && offset.forms >= 0)
                // A field that is only the source of a weak coupling into this block has no
                // iterate here.
                temperature = u_ext[offset.forms];
        }
        if (!temperature) {
            const double constant = Derivative ? 0.0 : value.number();
            for (int i = 0; i < n; ++i)
                result->val[i] = constant;
            return;
        }
        for (int i = 0; i < n; ++i)
            result->val[i] = Derivative ? value.derivativeFromTable(temperature->val[i])
                                        : value.numberFromTable(temperature->val[i]);
    }
};

/// The Dirichlet value of a temperature boundary; a transient one at the step's time.
template <bool Transient> using Temperature = Kit::ValueOf<b_temperature, Transient>;

} // namespace Heat
