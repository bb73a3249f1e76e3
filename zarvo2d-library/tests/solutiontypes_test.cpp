// Keys of stored solutions (order, equality, string form, field and block conversions) and
// multi-arrays (sharing, appending, the components of one field of a block).
#include "function/constant_solution.h"
#include "mesh/mesh.h"
#include "vosmek2d/solutiontypes.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{

using Vosmek::Vosmek2D::ConstantSolution;
using Vosmek::Vosmek2D::Mesh;
using Vosmek::Vosmek2D::MeshFunctionSharedPtr;
using Vosmek::Vosmek2D::SpaceSharedPtr;

// The few operations the keys and multi-arrays ask of a field, of a block's field and of a
// block: the fields of the block follow one another in its components.
struct Field {
    QString id;
    int solutions;
    QString fieldId() const { return id; }
    int numberOfSolutions() const { return solutions; }
};

// The block refers to its field by raw pointer and does not own it, so the field must outlive the
// block.
struct BlockField {
    Field* info;
    Field* fieldInfo() const { return info; }
};

struct Group {
    std::vector<BlockField> members;

    // The pointers lead into members, so they hold only while this Group lives and its vector is
    // not changed.
    std::vector<const BlockField*> fields() const
    {
        std::vector<const BlockField*> result;
        for (const BlockField& member : members)
            result.push_back(&member);
        return result;
    }
    // The parameter hides the method of the same name, hence the explicit this->.
    bool contains(const Field* field) const { return this->field(field) != nullptr; }
    // Fields are matched by address, not by id: a second Field with the same id and component
    // count is not part of the block. Null means the field is not in the block.
    const BlockField* field(const Field* field) const
    {
        for (const BlockField& member : members)
            if (member.info == field)
                return &member;
        return nullptr;
    }
    // The index of the field's first component, summed from the component counts of the members
    // before it. With counts 1, 2 and 3 the offsets are 0, 1 and 3. The match is by address, so
    // the pointer has to come from this very Group; one into a copy gives -1.
    int offset(const BlockField* blockField) const
    {
        int offset = 0;
        for (const BlockField& member : members) {
            if (&member == blockField)
                return offset;
            offset += member.info->numberOfSolutions();
        }
        return -1;
    }
};

using Key = SolutionID<Field>;

// Runs the call and turns a library exception into its message. Other exception types pass through
// and fail the test; a call that does not throw yields a text that matches none of the expected
// starts.
std::string assertionText(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Vosmek::Exceptions::Exception& e) {
        return e.message();
    }
    return "no exception";
}

// Searching backwards from position 0 can match only at the beginning. The tests compare just the
// start because the assertion message goes on after "in ".
bool startsWith(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

// ---------------------------------------------------------------------------------------------
// Keys

TEST(SolutionKeys, OrderWithinOneField)
{
    Field field{"magnetic", 1};
    // Ascending; each key sorts before every later one.
    const std::vector<Key> ascending = {
        Key(&field, 0, 0, SolutionMode_Normal),    Key(&field, 0, 0, SolutionMode_Reference),
        Key(&field, 0, 1, SolutionMode_Normal),    Key(&field, 2, 9, SolutionMode_Reference),
        Key(&field, 3, 0, SolutionMode_Normal),    Key(&field, 3, 1, SolutionMode_Normal),
        Key(&field, 3, 1, SolutionMode_Reference), Key(&field, 3, 1, SolutionMode_Finer),
        Key(&field, 10, 0, SolutionMode_Normal),
    };
    // Both directions of each pair and each key against itself are checked, so the order must be
    // strict and agree with equality. The list shows the precedence: time step 2 with adaptivity
    // step 9 comes before time step 3 with step 0, and time step 10 comes after 3, as numbers and
    // not as text.
    for (size_t i = 0; i < ascending.size(); i++)
        for (size_t j = 0; j < ascending.size(); j++) {
            EXPECT_EQ(ascending[i] < ascending[j], i < j) << i << " < " << j;
            EXPECT_EQ(ascending[i] == ascending[j], i == j) << i << " == " << j;
        }
    // Starts from the reverse order, so the sort has to move the keys.
    std::vector<Key> shuffled(ascending.rbegin(), ascending.rend());
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, ascending);
}

TEST(SolutionKeys, DefaultsStringFormAndFieldIdentity)
{
    const FieldSolutionID none;
    EXPECT_EQ(none.group, nullptr);
    EXPECT_EQ(none.timeStep, 0);
    EXPECT_EQ(none.adaptivityStep, 0);
    EXPECT_EQ(none.solutionType, SolutionMode_Normal);

    initLists();
    Field one{"magnetic", 1};
    Field other{"magnetic", 1};
    const Key a(&one, 3, 1, SolutionMode_Reference);
    const Key b(&other, 3, 1, SolutionMode_Reference);
    EXPECT_EQ(a.toString(), "magnetic_3_1_reference");
    EXPECT_EQ(Key(&one, 12, 0, SolutionMode_Normal).toString(), "magnetic_12_0_normal");
    // Two fields of the same id: the same text, different keys.
    EXPECT_EQ(a.toString(), b.toString());
    EXPECT_NE(a, b);
    // Which key comes first is left open, but one must: if neither were less, an ordered container
    // would take the two for the same key.
    EXPECT_TRUE(a < b || b < a);
}

TEST(SolutionKeys, FieldAndBlockKeysConvert)
{
    Field heat{"heat", 1};
    Field elasticity{"elasticity", 2};
    Field flow{"flow", 3};
    // The flow field is left out on purpose, for the failing conversions below.
    Group block{{{&heat}, {&elasticity}}};

    const Key fieldKey(&elasticity, 4, 2, SolutionMode_Reference);
    const SolutionID<Group> blockKey = fieldKey.blockSolutionID(&block);
    EXPECT_EQ(blockKey, SolutionID<Group>(&block, 4, 2, SolutionMode_Reference));
    EXPECT_EQ(blockKey.fieldSolutionID(&elasticity), fieldKey);
    // A block key converts to any member field, not just the one it was made from; the steps and
    // the mode carry over.
    EXPECT_EQ(blockKey.fieldSolutionID(&heat), Key(&heat, 4, 2, SolutionMode_Reference));

    EXPECT_TRUE(startsWith(
        assertionText([&] { Key(&flow, 0, 0, SolutionMode_Normal).blockSolutionID(&block); }),
        "Failed assertion: block->contains(this->group) in "));
    EXPECT_TRUE(startsWith(assertionText([&] { blockKey.fieldSolutionID(&flow); }),
                           "Failed assertion: contains in "));
}

// ---------------------------------------------------------------------------------------------
// Multi-arrays

class MultiArrays : public ::testing::Test
{
protected:
    // A block of three fields with 1, 2 and 3 components: six components in all.
    void SetUp() override
    {
        // Each component is an object of its own, so comparing pointers tells which component was
        // taken.
        for (int i = 0; i < 6; i++)
            solutions.push_back(std::make_shared<ConstantSolution<double>>(mesh, i));
        // The spaces stay default-constructed: these tests need only as many of them as there are
        // solutions.
        spaces.resize(6);
    }

    MeshFunctionSharedPtr<double> solution(const MultiArray<double>& array, int i) const
    {
        return array.solutions().at(i);
    }

    std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
    MultiArray<double>::Spaces spaces;
    MultiArray<double>::Solutions solutions;
    Field first{"acoustic", 1}, second{"heat", 2}, third{"flow", 3};
    Group block{{{&first}, {&second}, {&third}}};
};

TEST_F(MultiArrays, FieldPartTakesTheFieldsComponents)
{
    const MultiArray<double> all(spaces, solutions);
    struct Case {
        Field* field;
        std::vector<int> components;
    };
    // The expected indices follow from the offsets: the third field starts at 1 + 2 = 3 and has
    // three components, so 3, 4 and 5.
    for (const Case& c : {Case{&first, {0}}, Case{&second, {1, 2}}, Case{&third, {3, 4, 5}}}) {
        const MultiArray<double> part = all.fieldPart(&block, c.field);
        // Stops here on a wrong size, since the loop below indexes the part by the expected count.
        ASSERT_EQ(part.size(), static_cast<int>(c.components.size()));
        for (size_t i = 0; i < c.components.size(); i++)
            EXPECT_EQ(solution(part, i), solutions[c.components[i]]);
    }

    // A one-field block: the whole array.
    Group single{{{&third}}};
    MultiArray<double> own;
    own.append(MultiArray<double>::Spaces(spaces.begin(), spaces.begin() + 3),
               MultiArray<double>::Solutions(solutions.begin(), solutions.begin() + 3));
    EXPECT_EQ(own.fieldPart(&single, &third).solutions(), own.solutions());
}

TEST_F(MultiArrays, FailuresChangeNothing)
{
    MultiArray<double> array(spaces, solutions);
    Field stranger{"rf_te", 1};
    EXPECT_TRUE(startsWith(assertionText([&] { array.fieldPart(&block, &stranger); }),
                           "Failed assertion: block->contains(fieldInfo) in "));

    // Too short for the block: an out-of-range error, no reading past the end.
    MultiArray<double> shortArray;
    // One component only, while the third field's part would begin at index 3.
    shortArray.append(spaces[0], solutions[0]);
    EXPECT_THROW(shortArray.fieldPart(&block, &third), std::out_of_range);

    EXPECT_TRUE(startsWith(assertionText([&] {
                               array.append(MultiArray<double>::Spaces(2),
                                            MultiArray<double>::Solutions(3));
                           }),
                           "Failed assertion: spaces.size() == solutions.size() in "));
    // The refused append must not have added its two spaces or three solutions.
    EXPECT_EQ(array.size(), 6);

    // Shortens the array's own list to 5 spaces against 6 solutions. This comes last because the
    // array is unusable for the checks above afterwards.
    array.spaces().pop_back();
    EXPECT_TRUE(startsWith(assertionText([&] { array.size(); }),
                           "Failed assertion: m_solutions.size() == m_spaces.size() in "));
}

TEST_F(MultiArrays, CopiesShareAndClearDropsOnlyOwnPointers)
{
    MultiArray<double> empty;
    EXPECT_EQ(empty.size(), 0);
    empty.clear();
    EXPECT_EQ(empty.size(), 0);

    MultiArray<double> array;
    array.append(spaces[0], solutions[0]);
    // Counted after the append, so the array's own reference is included. The copy adds one to it,
    // and clearing the array takes one away, which brings the count back to this value while the
    // copy still holds the solution.
    const long before = solutions[0].use_count();
    MultiArray<double> copy = array;
    EXPECT_EQ(solutions[0].use_count(), before + 1);
    EXPECT_EQ(solution(copy, 0), solutions[0]);

    array.clear();
    EXPECT_EQ(array.size(), 0);
    EXPECT_EQ(copy.size(), 1);
    EXPECT_EQ(solutions[0].use_count(), before);
}

} // namespace
