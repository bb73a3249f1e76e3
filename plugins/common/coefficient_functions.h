#pragma once

#include "mesh/internal_check.h"
#include "util/global.h"
#include "value.h"
#include "vosmek2d/coordinate_values.h"
#include "vosmek2d/field.h"
#include "vosmek2d/form_zarvo.h"
#include "vosmek2d/marker.h"
#include "vosmek2d/problem.h"
#include "vosmek2d/weakform_zarvo.h"
#include "weakform/func.h"
#include "weakform/geom.h"

#include <QList>
#include <QSharedPointer>
#include <QVector>
#include <QWeakPointer>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

/// The anatomy of a plug-in's generated coefficient functions: the material functions (one
/// material quantity of the label an element lies in) and the derived functions (values computed
/// from several quantities, and possibly the solution). A named class derives from one of the
/// templates below; the plug-in's description struct gives the quantity, the short name of its
/// table, the source name of the range check and the evaluation.
namespace Kit
{

/// A material's table of values, one weak pointer per scene label (null outside the field).
using ValueTable = QList<QWeakPointer<Value>>;

/// A material's values as a coefficient function reads them on the assembly threads: the field's
/// weak pointers, so that a value that has gone since (a material's value replaced) is seen as
/// gone, beside the addresses taken once from them, read while their weak pointer still holds.
/// Checking a weak pointer takes no reference count, which locking one per element would.
class LabelValues
{
public:
    LabelValues() = default;
    explicit LabelValues(const ValueTable& table) : m_table(table)
    {
        m_values.reserve(table.size());
        for (const QWeakPointer<Value>& value : table)
            m_values.append(value.toStrongRef().data());
    }

    int size() const { return m_table.size(); }
    /// The value of a label inside the table; null where it has none or its value has gone.
    const Value* at(int label) const { return m_table[label].isNull() ? nullptr : m_values[label]; }

private:
    ValueTable m_table;
    QVector<const Value*> m_values;
};

namespace Detail
{

/// @throws Vosmek::Exceptions::Exception "Failed assertion: (labelIndex >= 0) && (labelIndex <
///         <shortName>.size()) in <source> (<line>)"
inline void failLabelCheck(const char* shortName, const char* source, int line)
{
    const std::string condition =
        std::string("(labelIndex >= 0) && (labelIndex < ") + shortName + ".size())";
    Vosmek::Vosmek2D::internal_check(false, condition.c_str(), source, line);
}

} // namespace Detail

/// The label of an element of the field, checked against a table: LABEL_OUTSIDE_FIELD as it is,
/// else an index inside the table whose value exists.
/// @throws Vosmek::Exceptions::Exception "Failed assertion: (labelIndex >= 0) && (labelIndex <
///         <shortName>.size()) in <source> (<line>)" for an index outside the table, and the same
///         check for a label whose value has gone
inline int labelOf(const FieldInfo& field, int elementMarker, const ValueTable& table,
                   const char* shortName, const char* source, int line)
{
    const int label = field.vosmekMarkerToZarvoLabel(elementMarker);
    if (label == LABEL_OUTSIDE_FIELD)
        return label;
    if (!(label >= 0 && label < table.size() && !table[label].isNull()))
        Detail::failLabelCheck(shortName, source, line);
    return label;
}

/// The same check against a function's values.
inline int labelOf(const FieldInfo& field, int elementMarker, const LabelValues& values,
                   const char* shortName, const char* source, int line)
{
    const int label = field.vosmekMarkerToZarvoLabel(elementMarker);
    if (label == LABEL_OUTSIDE_FIELD)
        return label;
    if (!(label >= 0 && label < values.size() && values.at(label)))
        Detail::failLabelCheck(shortName, source, line);
    return label;
}

inline void fillZeros(int n, Vosmek::Vosmek2D::Func<double>* result)
{
    for (int i = 0; i < n; ++i)
        result->val[i] = 0.0;
}

namespace Detail
{

template <class T, class = void> struct NonZeroName {
    static constexpr const char* value = nullptr;
};
template <class T> struct NonZeroName<T, std::void_t<decltype(T::nonZero)>> {
    static constexpr const char* value = T::nonZero;
};

template <class T, class = void> struct IsDerivative {
    static constexpr bool value = false;
};
template <class T> struct IsDerivative<T, std::void_t<decltype(T::derivative)>> {
    static constexpr bool value = T::derivative;
};

} // namespace Detail

/// Refuses a quantity of 0 in any label of the table, before assembly: where the equation's
/// coefficient is 0 (a permittivity, a conductivity) the label's unknowns are not determined and
/// the system is singular, or a form divides by it.
/// @throws ZarvoException "The <name> of label <k> is 0: the field cannot be solved with it."
void refuseZero(const LabelValues& values, const char* name);

/// The names every material function's Traits give: the quantity's id, the short name of its
/// table, and the source name and line its range check reports.
template <const char* Quantity, const char* ShortName, const char* Source, int Line>
struct QuantityNames {
    static constexpr const char* quantity = Quantity;
    static constexpr const char* shortName = ShortName;
    static constexpr const char* source = Source;
    static constexpr int line = Line;
};

/// What a quantity has of its own where it has nothing (a Rule of ConstantQuantity).
struct NoRule {
};

/// The Traits of a material function whose quantity is constant on a label: numberFromTable(0),
/// the number the user entered (or the table at 0 where one is in use; no solution value enters).
/// Rule adds what is the quantity's own, e.g. `nonZero`.
template <const char* Quantity, const char* ShortName, const char* Source, int Line,
          class Rule = NoRule>
struct ConstantQuantity : QuantityNames<Quantity, ShortName, Source, Line>, Rule {
    template <class Function>
    static void evaluate(const Function&, const Value& value, int n,
                         Vosmek::Vosmek2D::Func<double>**, Vosmek::Vosmek2D::Func<double>**,
                         Vosmek::Vosmek2D::Func<double>* result, Vosmek::Vosmek2D::Geom<double>*)
    {
        const double number = value.numberFromTable(0.0);
        for (int i = 0; i < n; ++i)
            result->val[i] = number;
    }
};

/// The order an expression in the coordinates counts as in the integration order where the
/// element is not known (boundary values): exact for the polynomials of up to this degree that
/// such values mostly are, and fine enough for smooth functions beyond.
constexpr int coordinate_value_order = 4;

/// The degree of a value's text as a polynomial in the coordinates; -1 where it is none.
int coordinateDegree(const Value& value);

/// The order a value in the coordinates of the given degree (coordinateDegree) counts as on an
/// element whose functions are of order `functionOrder`: its degree where it is a polynomial, so
/// that the rule integrates it exactly, else one below `functionOrder`. A source times a test
/// function of order p then takes a rule exact for polynomials of degree 2p - 1, and a
/// coefficient of a product of gradients one exact for degree 3p - 3 >= 2p - 2: what the
/// classical estimates of quadrature on straight elements need to keep the error of order p + 1
/// in the L2 norm and of order p in the energy (a source times a linear test function takes the
/// one-point rule).
inline int coordinateValueOrder(int degree, int functionOrder)
{
    return degree >= 0 ? degree : std::max(functionOrder - 1, 0);
}

/// The degree a label's value is kept at where it is read once, not at the points.
constexpr int constant_on_label = -2;

/// On an element of `marker`: the order of its label's value in the coordinates
/// (coordinateValueOrder), from `degrees`, the coordinateDegree of each label's value where that
/// is read at the points, else constant_on_label; `result` is left as it is for a label whose
/// value is a number.
inline void labelValueOrder(const FieldInfo& fieldInfo, const std::vector<int>& degrees, int marker,
                            int functionOrder, Vosmek::Vosmek2D::Func<Vosmek::Ord>* result)
{
    const int label = fieldInfo.vosmekMarkerToZarvoLabel(marker);
    if (label < 0 || label >= static_cast<int>(degrees.size()))
        return;
    const int degree = degrees[static_cast<std::size_t>(label)];
    if (degree != constant_on_label)
        result->val = Vosmek::Ord(coordinateValueOrder(degree, functionOrder));
}

/// Whether a material function reads a value at each point instead of its one number: an
/// expression in the coordinates, unless a nonlinear solve reads the value's table.
bool readsPoints(const Value& value);

/// A material function: the value of one quantity of the element's label at every point, as
/// Traits::evaluate gives it (Traits: `quantity`, `shortName`, `source`, `line`, and
/// `evaluate(const ZarvoExtFunction&, const Value&, int n, ext, u_ext, result, geometry)`).
/// Traits that name `nonZero` (the quantity's name for the message) refuse a value of 0 in any
/// label when the function is made. A value in the coordinates is read at each point from the
/// numbers evaluated before the assembly (CoordinateValues); its derivative (Traits that set
/// `derivative`) is 0, as that of any value without a table, and Traits::evaluate gives it.
template <class Traits> class MaterialFunction : public ZarvoExtFunction
{
public:
    /// Copies the field's table of the quantity (empty when the field has none).
    /// @throws Vosmek::Exceptions::Exception from FieldInfo::valuePointerTable; ZarvoException
    ///         for a value of 0 where Traits::nonZero is set
    MaterialFunction(const FieldInfo* fieldInfo, const WeakFormZarvo<double>* weakForm)
        : ZarvoExtFunction(fieldInfo, weakForm),
          m_values(fieldInfo->valuePointerTable(Traits::quantity))
    {
        if (Detail::NonZeroName<Traits>::value != nullptr)
            refuseZero(m_values, Detail::NonZeroName<Traits>::value);
        if constexpr (!Detail::IsDerivative<Traits>::value) {
            m_degrees.assign(static_cast<std::size_t>(m_values.size()), constant_on_label);
            for (int label = 0; label < m_values.size(); ++label)
                if (const Value* value = m_values.at(label); value && readsPoints(*value)) {
                    m_degrees[static_cast<std::size_t>(label)] = coordinateDegree(*value);
                    if (!m_points)
                        m_points = std::make_unique<CoordinateValues>();
                }
        }
    }

    void value(int n, Vosmek::Vosmek2D::Func<double>** ext, Vosmek::Vosmek2D::Func<double>** u_ext,
               Vosmek::Vosmek2D::Func<double>* result,
               Vosmek::Vosmek2D::Geom<double>* geometry) const override
    {
        const int label = labelOf(*m_fieldInfo, geometry->elem_marker, m_values, Traits::shortName,
                                  Traits::source, Traits::line);
        if (label == LABEL_OUTSIDE_FIELD) {
            fillZeros(n, result);
            return;
        }
        const Value& value = *m_values.at(label);
        if (m_points && readsPoints(value)) {
            m_points->values(value, n, geometry->x, geometry->y, result->val);
            return;
        }
        Traits::evaluate(*this, value, n, ext, u_ext, result, geometry);
    }

    /// Values in the coordinates raise the order of the terms they are the coefficient of.
    void ord(Vosmek::Vosmek2D::Func<Vosmek::Ord>**, Vosmek::Vosmek2D::Func<Vosmek::Ord>**,
             Vosmek::Vosmek2D::Func<Vosmek::Ord>* result) const override
    {
        if (m_points)
            result->val = Vosmek::Ord(coordinate_value_order);
    }
    /// On an element: the order of its label's value (coordinateValueOrder), 0 where the label's
    /// value is a number.
    void ord_on_element(int marker, int functionOrder, Vosmek::Vosmek2D::Func<Vosmek::Ord>**,
                        Vosmek::Vosmek2D::Func<Vosmek::Ord>**,
                        Vosmek::Vosmek2D::Func<Vosmek::Ord>* result) const override
    {
        if (m_points)
            labelValueOrder(*m_fieldInfo, m_degrees, marker, functionOrder, result);
    }

    CoordinateValues* coordinateValues() override { return m_points.get(); }

    const WeakFormZarvo<double>* weakForm() const { return m_weakForm; }

private:
    LabelValues m_values;
    /// Only where a label's value is an expression in the coordinates, and never for a derivative.
    std::unique_ptr<CoordinateValues> m_points;
    /// Per label: the coordinateDegree of its value where it is read at the points, else
    /// constant_on_label.
    std::vector<int> m_degrees;
};

/// The family of derived functions: besides their values at the points of an element, their
/// value for one label at a given argument (the flux density where they need one), for the
/// post-processing.
class DerivedFunction : public ZarvoExtFunction
{
public:
    using ZarvoExtFunction::ZarvoExtFunction;

    /// The function for the label of the element marker, every quantity read from its table at
    /// x; 0 for an element outside the field.
    virtual double valueAtMarker(int marker, double x) const = 0;

    const WeakFormZarvo<double>* weakForm() const { return m_weakForm; }
};

/// A derived function of two material quantities of the element's label, constant on the label:
/// of(a, b) of their numbers, once per element; for one label at an argument x, of their tables
/// at x; 0 for an element outside the field. First and Second are the quantities' QuantityNames;
/// the label is checked against each table the function reads, with the material functions'
/// assertion. A function that does not read the second quantity (ReadsSecond false) is of(a, 0).
template <class First, class Second, double (*of)(double, double), bool ReadsSecond = true>
class LabelQuantitiesFunction : public DerivedFunction
{
public:
    /// @throws Vosmek::Exceptions::Exception from FieldInfo::valuePointerTable
    LabelQuantitiesFunction(const FieldInfo* fieldInfo, const WeakFormZarvo<double>* weakForm)
        : DerivedFunction(fieldInfo, weakForm),
          m_first(fieldInfo->valuePointerTable(First::quantity)),
          m_second(fieldInfo->valuePointerTable(Second::quantity))
    {
    }

    void value(int n, Vosmek::Vosmek2D::Func<double>**, Vosmek::Vosmek2D::Func<double>**,
               Vosmek::Vosmek2D::Func<double>* result,
               Vosmek::Vosmek2D::Geom<double>* geometry) const override
    {
        const int label = checkedLabel(geometry->elem_marker);
        const double number =
            label == LABEL_OUTSIDE_FIELD
                ? 0.0
                : of(m_first.at(label)->number(), ReadsSecond ? m_second.at(label)->number() : 0.0);
        for (int i = 0; i < n; ++i)
            result->val[i] = number;
    }

    double valueAtMarker(int marker, double x) const override
    {
        const int label = checkedLabel(marker);
        if (label == LABEL_OUTSIDE_FIELD)
            return 0.0;
        return of(m_first.at(label)->numberFromTable(x),
                  ReadsSecond ? m_second.at(label)->numberFromTable(x) : 0.0);
    }

protected:
    LabelValues m_first;
    LabelValues m_second;

private:
    int checkedLabel(int marker) const
    {
        const int label =
            labelOf(*m_fieldInfo, marker, m_first, First::shortName, First::source, First::line);
        if (label == LABEL_OUTSIDE_FIELD || !ReadsSecond)
            return label;
        return labelOf(*m_fieldInfo, marker, m_second, Second::shortName, Second::source,
                       Second::line);
    }
};

/// The numbers of one boundary value at the points where it was read, for one time and one text
/// of the value: the spaces of every adaptivity step (the actual ones, their copies and the
/// reference ones) take their lifts from the boundary's values at the points of their boundary
/// edges, most of them the points of the step before, and a value that the interpreter computes
/// (an expression in x and y) costs far more than its lookup. A new time or text starts afresh, and
/// so does a store grown past its bound. Copies share the store; several threads may read it (a
/// number is computed outside the lock, so two threads may compute the same one).
class BoundaryNumbers
{
public:
    /// The number at (x, y) and `time`: the stored one, or `evaluate()` stored.
    template <typename Evaluate>
    double at(const QString& text, double time, double x, double y, const Evaluate& evaluate)
    {
        const Key key{bits(x), bits(y)};
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!sameFor(text, time)) {
                m_numbers.clear();
                m_text = text;
                m_time = time;
            }
            const auto found = m_numbers.find(key);
            if (found != m_numbers.end())
                return found->second;
        }
        const double number = evaluate();
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!sameFor(text, time))
            return number;
        // About 64 bytes an entry: past this bound the store starts afresh rather than grow.
        constexpr std::size_t bound = std::size_t(1) << 18;
        if (m_numbers.size() >= bound)
            m_numbers.clear();
        m_numbers.emplace(key, number);
        return number;
    }

private:
    struct Key {
        std::uint64_t x, y;
        bool operator==(const Key& other) const { return x == other.x && y == other.y; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const
        {
            std::uint64_t h = key.x * 0x9E3779B97F4A7C15ull;
            h ^= (h >> 29) ^ key.y;
            h *= 0xBF58476D1CE4E5B9ull;
            return static_cast<std::size_t>(h ^ (h >> 32));
        }
    };
    /// The bits of a coordinate: a point is the same point only to the last bit (0 and -0 apart).
    static std::uint64_t bits(double value)
    {
        std::uint64_t b;
        std::memcpy(&b, &value, sizeof b);
        return b;
    }
    /// The times compare by their bits too, so that a NaN time is one time.
    bool sameFor(const QString& text, double time) const
    {
        return bits(time) == bits(m_time) && text == m_text;
    }

    std::mutex m_mutex;
    QString m_text;
    double m_time = 0.0;
    std::unordered_map<Key, double, KeyHash> m_numbers;
};

/// A Dirichlet value read from one value of the boundary: at the point, and in a transient
/// analysis at the time of the step being solved (the problem's actual time). Traits: `value` (the
/// id of the value read, or null for a component held at 0), `other` (an id the boundary must also
/// hold, or null), `transient`. (An id may be the address of a field's array, which the compiler
/// does not take as a constant in a comparison with null where the null check of the sanitizer is
/// on: the tests of the ids are plain ones, which the optimizer folds.)
template <typename Scalar, template <typename> class Named, class Traits>
class EssentialCondition : public ExactSolutionScalarZarvo<Scalar>
{
public:
    explicit EssentialCondition(Vosmek::Vosmek2D::MeshSharedPtr mesh)
        : ExactSolutionScalarZarvo<Scalar>(mesh)
    {
    }

    /// Stores the boundary and takes its values.
    /// @throws Vosmek::Exceptions::Exception ("marker != nullptr", "m_values.contains(id)")
    void setMarkerTarget(const Marker* marker) override
    {
        FormZarvoInterface<Scalar>::setMarkerTarget(marker);
        if (Traits::value != nullptr)
            m_value = marker->valueNakedPtr(Traits::value);
        if (Traits::other != nullptr)
            m_other = marker->valueNakedPtr(Traits::other);
    }

    Scalar value(double x, double y) const override
    {
        if (Traits::value == nullptr)
            return Scalar(0.0);
        if constexpr (Traits::transient) {
            const double t = time();
            return m_points->at(m_value->text(), t, x, y,
                                [&] { return m_value->numberAtTimeAndPoint(t, Point(x, y)); });
        } else {
            return m_points->at(m_value->text(), 0.0, x, y,
                                [&] { return m_value->numberAtPoint(Point(x, y)); });
        }
    }
    /// Leaves dx and dy as they are.
    void derivatives(double, double, Scalar&, Scalar&) const override {}
    Vosmek::Ord ord(double, double) const override { return Vosmek::Ord(30); }

    /// The time a transient condition is evaluated at; the actual time of the problem unless a
    /// caller fixed one.
    void setTime(double time)
    {
        m_time = time;
        m_timeSet = true;
    }

private:
    double time() const { return m_timeSet ? m_time : Zarvo2D::problem()->actualTime(); }

    const Value* m_value = nullptr;
    const Value* m_other = nullptr;
    double m_time = 0.0;
    bool m_timeSet = false;
    /// The numbers of the value read so far, shared by the copies.
    std::shared_ptr<BoundaryNumbers> m_points = std::make_shared<BoundaryNumbers>();
};

} // namespace Kit
