/*
 * Checks how LineEditDouble turns a double into text and text back into a double, how it treats a
 * typed comma, and where its bounds end up. The conversion cases are parameterised: a value goes
 * in through the constructor, and both the text and the number read back are compared. The other
 * tests drive a widget through setText, key clicks or the bound setters.
 */
#include "gui/lineeditdouble.h"
#include "gui_test_main.h"

#include <QDoubleValidator>
#include <QTest>
#include <gtest/gtest.h>

namespace
{
struct ShownCase {
    double value;
    const char* shown;
};

void PrintTo(const ShownCase& c, std::ostream* os)
{
    *os << c.shown;
}

class LineEditDoubleShows : public ::testing::TestWithParam<ShownCase>
{
};
} // namespace

TEST_P(LineEditDoubleShows, SixSignificantDigitsAndReadsThemBack)
{
    const ShownCase& c = GetParam();
    LineEditDouble edit(c.value);
    EXPECT_EQ(edit.text(), c.shown);
    // Compared with the shown text, not with c.value, since rounding drops digits: 0.1234567 comes
    // back as 0.123457.
    EXPECT_DOUBLE_EQ(edit.value(), QString(c.shown).toDouble());
}

INSTANTIATE_TEST_SUITE_P(Values, LineEditDoubleShows,
                         ::testing::Values(ShownCase{0.1234567, "0.123457"},
                                           ShownCase{1e-7, "1e-07"}, ShownCase{0.0, "0"},
                                           ShownCase{-2.5, "-2.5"},
                                           ShownCase{1234567.0, "1.23457e+06"}));

TEST(LineEditDouble, TextThatIsNoNumberReadsAsZero)
{
    LineEditDouble edit;
    for (const char* text : {"", "abc", "1,5", "-"}) {
        edit.setText(text);
        EXPECT_EQ(edit.value(), 0.0) << text;
    }
    // A valid number after the bad texts shows that the zero does not stick.
    edit.setText("2.75");
    EXPECT_EQ(edit.value(), 2.75);
}

TEST(LineEditDouble, CommaKeyIsIgnored)
{
    LineEditDouble edit(1.5);
    edit.setCursorPosition(edit.text().size());
    QTest::keyClick(&edit, Qt::Key_Comma);
    EXPECT_EQ(edit.text(), "1.5");
    QTest::keyClick(&edit, Qt::Key_2);
    EXPECT_EQ(edit.text(), "1.52");
}

TEST(LineEditDouble, BoundsGoToTheValidator)
{
    LineEditDouble edit;
    edit.setBottom(-1.0);
    edit.setTop(4.0);
    const auto* validator = qobject_cast<const QDoubleValidator*>(edit.validator());
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->bottom(), -1.0);
    EXPECT_EQ(validator->top(), 4.0);
}
