/*
 * Fixes the exact text and the stored fields of the exception classes. A table of cases builds one
 * exception per entry and compares both message() and what() with the expected string. The
 * remaining tests cover the assertion macro, fields that must survive a copy, catching and
 * assigning through a base type, and text longer than the message buffer.
 */
#include "common/exceptions.h"

#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace Vosmek::Exceptions;

namespace
{

// One row of the table. Because make returns a plain Exception, a derived object is sliced on the
// way out, so its text has to live in the base part for the comparison to succeed.
struct MessageCase {
    const char* label;
    std::function<Exception()> make;
    std::string expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// MessageCase. Failure output then shows the label instead of raw bytes.
void PrintTo(const MessageCase& c, std::ostream* os)
{
    *os << c.label;
}

class ExceptionMessages : public ::testing::TestWithParam<MessageCase>
{
};

TEST_P(ExceptionMessages, TextIsExact)
{
    Exception e = GetParam().make();
    EXPECT_EQ(e.message(), GetParam().expected);
    // Compares characters, not pointers; the text from what() is read while e is still alive.
    EXPECT_STREQ(e.what(), GetParam().expected.c_str());
}

// The lambda at the end turns each label into a test name, so labels must be unique and use only
// letters, digits and underscores. With a single bound, ValueException picks the wording by
// comparison: 2 against 1 reports a maximum, 0.5 against 1 a minimum. In the LengthPair case the
// arguments are both parameter numbers first, then both lengths. The IO case expects empty text,
// as its direction and filename are read through getters.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ExceptionMessages,
    ::testing::Values(
        MessageCase{"Empty", [] { return Exception(); }, ""},
        MessageCase{"Formatted", [] { return Exception("%d of %s", 3, "four"); }, "3 of four"},
        MessageCase{"Null", [] { return NullException(2); }, "Parameter number 2 is nullptr"},
        MessageCase{"NullItem", [] { return NullException(1, 4); },
                    "Element number 4 of parameter number 1 is nullptr"},
        MessageCase{"Length", [] { return LengthException(1, 3, 5); },
                    "Parameter number 1 have length 3 and should have 5"},
        MessageCase{"LengthPair", [] { return LengthException(1, 2, 3, 4); },
                    "Parameter number 1 have length 3 and parameter number 2 have length 4 The "
                    "lengths should be same."},
        MessageCase{"LinearSolver", [] { return LinearMatrixSolverException("code %d", -7); },
                    "Linear solver failed because: code -7"},
        MessageCase{"ValueAboveMaximum", [] { return ValueException("tau", 2.0, 1.0); },
                    "Variable tau is 2 but maximum allowed value is 1"},
        MessageCase{"ValueBelowMinimum", [] { return ValueException("tau", 0.5, 1.0); },
                    "Variable tau is 0.5 but minimum allowed value is 1"},
        MessageCase{"ValueSixDigits", [] { return ValueException("x", 1.0 / 3.0, 0.1); },
                    "Variable x is 0.333333 but maximum allowed value is 0.1"},
        MessageCase{"ValueRange", [] { return ValueException("p", 12, 1, 10); },
                    "Variable p is 12 allowed range is 1 -- 10"},
        MessageCase{"NotOverriden", [] { return MethodNotOverridenException("Space::%s", "f"); },
                    "Method not overriden: Space::f"},
        MessageCase{"NotImplemented", [] { return MethodNotImplementedException("g"); },
                    "Sorry, method not implemented so far: g"},
        MessageCase{"MeshLoad", [] { return MeshLoadFailureException("m"); },
                    "Mesh loading failed: m"},
        MessageCase{"SpaceLoad", [] { return SpaceLoadFailureException("s"); },
                    "Space loading failed: s"},
        MessageCase{"SolutionSave", [] { return SolutionSaveFailureException("w"); },
                    "Solution saving failed: w"},
        MessageCase{"SolutionLoad", [] { return SolutionLoadFailureException("r"); },
                    "Solution loading failed: r"},
        MessageCase{"IO", [] { return IOException(IOException::DirectionWrite, "/tmp/x.msh"); },
                    ""},
        MessageCase{"Nonlinear", [] { return NonlinearException(3, "damping %g", 0.25); },
                    "damping 0.25"}),
    [](const ::testing::TestParamInfo<MessageCase>& info) { return info.param.label; });

TEST(Exception, FailedAssertionNamesConditionFileAndLine)
{
    Exception e("Failed assertion: %s in %s (%d)", "a > 0", "mesh", 12);
    EXPECT_EQ(e.message(), "Failed assertion: a > 0 in mesh (12)");

    int line = 0;
    try {
        int a = 0;
        // Must stay directly above the assertion, since it predicts the line number that the macro
        // reports.
        line = __LINE__ + 1;
        VOSMEK_ASSERT(a > 0);
        FAIL() << "no exception";
    } catch (const Exception& caught) {
        // The macro puts the condition into the text as written in the source, so changing its
        // spelling above changes the expected string too.
        EXPECT_EQ(caught.message(), std::string("Failed assertion: a > 0 in ") + __FILE__ + " (" +
                                        std::to_string(line) + ")");
    }
    EXPECT_NO_THROW(VOSMEK_ASSERT(1 + 1 == 2));
}

TEST(Exception, KindsKeepTheirFields)
{
    // An index of -1 marks an exception about the whole parameter, not one element of it.
    EXPECT_EQ(NullException(2).get_item_idx(), -1);
    EXPECT_EQ(NullException(2, 5).get_item_idx(), 5);
    // Here 5 is the expected length, not a second parameter, so that index also stays at -1.
    EXPECT_EQ(LengthException(1, 3, 5).get_second_param_idx(), -1);

    // A range keeps the bound on the side that the value lies.
    EXPECT_EQ(ValueException("p", 12, 1, 10).get_allowed(), 10);
    EXPECT_EQ(ValueException("p", 0, 1, 10).get_allowed(), 1);

    IOException io(IOException::DirectionRead, "in.xml");
    IOException copy(io);
    // Read from the copy, so the copy must carry the fields of the derived class as well as the
    // base text.
    EXPECT_EQ(copy.get_direction(), IOException::DirectionRead);
    EXPECT_EQ(copy.get_filename(), "in.xml");

    NonlinearException nonlinear(4);
    EXPECT_EQ(NonlinearException(nonlinear).get_convergence_state(), 4);
    // The convergence state is not written into the text; without a format string the message
    // stays empty.
    EXPECT_EQ(nonlinear.message(), "");
}

TEST(Exception, CopiesAndCatchesAsBase)
{
    try {
        throw MeshLoadFailureException("bad %s", "file");
    } catch (const std::exception& e) {
        // The handler knows only the standard base, so the text arrives through the virtual
        // what().
        EXPECT_STREQ(e.what(), "Mesh loading failed: bad file");
    }
    ValueException original("tau", 2.0, 1.0);
    ValueException copy(original);
    EXPECT_EQ(copy.message(), original.message());
    EXPECT_EQ(copy.get_value(), 2.0);
    Exception assigned;
    // Assigning to the base drops the value and its bound but must bring the finished text along.
    assigned = original;
    EXPECT_STREQ(assigned.what(), original.what());
}

TEST(Exception, OverlongTextIsCutAtTheBuffer)
{
    std::string long_text(3 * Exception::message_buffer_size, 'x');
    Exception formatted("%s", long_text.c_str());
    // One place of the buffer is kept for the terminating zero.
    EXPECT_EQ(formatted.message().size(), std::size_t(Exception::message_buffer_size - 1));
    EXPECT_EQ(std::string(formatted.what()).size(),
              std::size_t(Exception::message_buffer_size - 1));

    // A prefix and the formatted text together may exceed the buffer: what() still ends in it.
    MethodNotImplementedException prefixed("%s", long_text.c_str());
    // Building a string from what() reads up to the terminator. The prefix takes up part of the
    // buffer, so fewer x characters fit, yet the total length is the same as without a prefix.
    EXPECT_EQ(std::string(prefixed.what()).size(), std::size_t(Exception::message_buffer_size - 1));
}

} // namespace
