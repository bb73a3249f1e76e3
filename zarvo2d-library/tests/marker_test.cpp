// Boundaries and materials: the values given and the defaults of the module, shared values,
// evaluation, the internal checks and changing values from several threads.
#include "app_environment.h"
#include "common/exceptions.h"
#include "plugin_data_folder.h"
#include "vosmek2d/field.h"
#include "vosmek2d/marker.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

// Each test runs on a new fixture object, so a field changed by one test never reaches the next.
// The folder member is declared before the field and is therefore destroyed after it: the path
// handed to FieldInfo stays valid for the field's whole life.
class MarkerTest : public ::testing::Test
{
protected:
    void SetUp() override { field = std::make_unique<FieldInfo>("poisson", data.path()); }

    /// Id to text of every value of the marker.
    static QMap<QString, QString> texts(const Marker& marker)
    {
        // Values are flattened to plain text because comparing two maps checks ids and texts
        // together: a missing id, an extra id or a different text each fail the expectation.
        QMap<QString, QString> result;
        const auto values = marker.values();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            result[it.key()] = it.value()->text();
        return result;
    }

    PluginDataFolder data;
    std::unique_ptr<FieldInfo> field;
};

TEST_F(MarkerTest, MaterialsHoldEveryQuantityOfTheModule)
{
    // Defaults of the analysis from the material dialog, the other analyses' quantities "0".
    const Material material(field.get(), "iron");
    EXPECT_EQ(texts(material),
              (QMap<QString, QString>{
                  {"poisson_epsilon", "1.5"}, {"poisson_rho", "0"}, {"poisson_sigma", "0"}}));
    EXPECT_EQ(material.fieldId(), "poisson");
    EXPECT_EQ(material.isNone(), 0);

    // A given value is never replaced by a default.
    const Material given(field.get(), "air", {{"poisson_epsilon", Value(QString("2*3"))}});
    // The value was given as an expression text and nothing calls evaluate() here, so number() has
    // to give 2*3 = 6 by itself.
    EXPECT_EQ(given.value("poisson_epsilon")->number(), 6.0);
    // One given value plus the two ids filled in from the defaults makes three.
    EXPECT_EQ(given.values().size(), 3);

    // The field's "none" material holds only what it was given.
    Material none(field.get(), "none", {{"poisson_rho", Value(1.0)}});
    // The mark is set after construction, and even then the two other ids of the module are
    // absent, unlike in the materials above.
    none.setNone();
    EXPECT_EQ(texts(none), (QMap<QString, QString>{{"poisson_rho", "1"}}));
    EXPECT_EQ(none.isNone(), 1);
}

TEST_F(MarkerTest, BoundariesHoldTheVariablesOfEveryBoundaryType)
{
    // With an empty type there is no type whose variables could be filled in, so the map keeps the
    // single given value.
    const Boundary empty(field.get(), "none", "", {{"poisson_flux", Value(1.0)}});
    EXPECT_EQ(texts(empty), (QMap<QString, QString>{{"poisson_flux", "1"}}));

    // The own type's variable takes the dialog's default with every digit; the other type's
    // variable has no dialog entry and takes 0.
    const Boundary fixed(field.get(), "electrode", "poisson_potential");
    EXPECT_EQ(texts(fixed), (QMap<QString, QString>{{"poisson_potential", "0.1234567891"},
                                                    {"poisson_flux", "0"}}));
    // The comparison is exact on purpose: a default cut to six significant digits would read
    // 0.123457 and fail.
    EXPECT_EQ(fixed.value("poisson_potential")->number(), 0.1234567891);
    EXPECT_EQ(fixed.type(), "poisson_potential");

    // The given value belongs to the type this boundary does not have. It is kept all the same,
    // and the own variable still gets its default.
    const Boundary given(field.get(), "charged", "poisson_flux",
                         {{"poisson_potential", Value(QString("9"))}});
    EXPECT_EQ(texts(given),
              (QMap<QString, QString>{{"poisson_potential", "9"}, {"poisson_flux", "0"}}));
}

TEST_F(MarkerTest, ModifiedValuesReachEveryHolderReplacedOnesDoNot)
{
    Material material(field.get(), "iron");
    // This second owner shows which object a change touches, and it keeps the first value alive
    // after the marker lets go of it.
    const QSharedPointer<Value> held = material.value("poisson_epsilon");
    const Value* naked = material.valueNakedPtr("poisson_epsilon");
    EXPECT_EQ(naked, held.data());

    // The change goes into the existing object, so the pointer taken earlier sees the new text and
    // its number 4/2 = 2.
    material.modifyValue("poisson_epsilon", Value(QString("4/2")));
    EXPECT_EQ(held->text(), "4/2");
    EXPECT_EQ(held->number(), 2.0);

    // Here the marker gets another object under the same id. The earlier holder stays at 2 while a
    // new lookup gives 7.
    material.setValue("poisson_epsilon", Value(7.0));
    EXPECT_EQ(held->number(), 2.0);
    EXPECT_EQ(material.value("poisson_epsilon")->number(), 7.0);

    // modifyValue of an id the marker lacks stores it.
    material.modifyValue("extra", Value(1.0));
    EXPECT_EQ(material.value("extra")->number(), 1.0);
}

TEST_F(MarkerTest, EvaluationOfValues)
{
    Material material(field.get(), "source", {{"poisson_rho", Value(QString("time*2"))}});
    // The expression uses the time passed in: 3 * 2 = 6. The later call for all values puts it
    // back to 0 * 2 = 0.
    ASSERT_TRUE(material.evaluate("poisson_rho", 3.0));
    EXPECT_EQ(material.value("poisson_rho")->number(), 6.0);

    // Every value at time 0.
    EXPECT_TRUE(material.evaluateAllVariables());
    EXPECT_EQ(material.value("poisson_rho")->number(), 0.0);

    // An id that is not there is reported by false, whereas value() throws for it.
    EXPECT_FALSE(material.evaluate("unknown", 1.0));
    // One value that cannot be evaluated is enough to make the result for the whole marker false.
    material.setValue("poisson_sigma", Value(QString("undefined_name")));
    EXPECT_FALSE(material.evaluateAllVariables());
}

// Gives the message of the first lookup that throws. The raw pointer lookup is reached only if
// value() returned normally, and its message then carries the prefix "naked ", so a missing check
// in value() shows up as a different text.
std::string checkFailure(const Marker& marker, const QString& id)
{
    try {
        marker.value(id);
    } catch (const Vosmek::Exceptions::Exception& e) {
        return e.what();
    }
    try {
        marker.valueNakedPtr(id);
    } catch (const Vosmek::Exceptions::Exception& e) {
        return std::string("naked ") + e.what();
    }
    return "none";
}

TEST_F(MarkerTest, InternalChecksOfValueLookups)
{
    const Marker empty(field.get(), "empty");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // What follows " in " is left out of the comparison.
    EXPECT_EQ(checkFailure(empty, "").rfind("Failed assertion: ! id.isEmpty() in ", 0), 0u);
    EXPECT_EQ(
        checkFailure(empty, "poisson_rho").rfind("Failed assertion: m_values.contains(id) in ", 0),
        0u);
    // These two calls are needed because the helper above returns as soon as value() throws and
    // never gets to the raw pointer.
    EXPECT_THROW(empty.valueNakedPtr(""), Vosmek::Exceptions::Exception);
    EXPECT_THROW(empty.valueNakedPtr("poisson_rho"), Vosmek::Exceptions::Exception);
}

TEST_F(MarkerTest, ValuesChangeOnSeveralThreadsAtOnce)
{
    Material material(field.get(), "shared");
    constexpr int changes = 2000;
    constexpr int ids = 8;
#pragma omp parallel for num_threads(8)
    for (int i = 0; i < changes; i++) {
        // Odd steps write to q1, q3, q5 and q7, as i % 8 is odd for odd i; even steps all change
        // the one shared epsilon. Both inserting and modifying thus run against each other.
        if (i % 2)
            material.setValue(QString("q%1").arg(i % ids), Value(double(i)));
        else
            material.modifyValue("poisson_epsilon", Value(double(i)));
    }

    // The three quantities of the module plus the four odd ids give 7.
    EXPECT_EQ(material.values().size(), 3 + ids / 2);
    for (int k = 1; k < ids; k += 2) {
        const double number = material.value(QString("q%1").arg(k))->number();
        // Which thread writes last is not fixed, so only the remainder is checked: q3 may end as
        // 3, 11 or 19, but each leaves 3 when divided by 8.
        EXPECT_EQ(int(number) % ids, k);
    }
    EXPECT_EQ(int(material.value("poisson_epsilon")->number()) % 2, 0);
}

} // namespace
