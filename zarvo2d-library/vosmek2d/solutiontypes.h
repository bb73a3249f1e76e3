#pragma once

#include "common/exceptions.h"
#include "common/vector.h"
#include "function/mesh_function.h"
#include "space/space.h"
#include "util/enums.h"

#include <QString>
#include <functional>
#include <tuple>

class FieldInfo;
class Block;

/// The key of a stored solution: the field (or the block of fields solved together) it belongs
/// to, the time step, the adaptivity step and the solution type. A small value that owns nothing.
///
/// Keys order lexicographically: by the group's identity (the pointer), then time step, adaptivity
/// step and solution type, so the keys of one group sort by time step, then adaptivity step, with
/// normal before reference. Two keys are equal when all four parts are.
///
/// The conversions between field and block keys and the string form ask the group only through
/// its own operations (`contains`, `fields`, `fieldId`), so they compile where the group class is
/// complete.
template <typename Group> struct SolutionID {
    SolutionID() = default;
    SolutionID(Group* group, int timeStep, int adaptivityStep, SolutionMode solutionType)
        : group(group), timeStep(timeStep), adaptivityStep(adaptivityStep),
          solutionType(solutionType)
    {
    }

    bool operator<(const SolutionID& other) const
    {
        if (group != other.group)
            return std::less<Group*>()(group, other.group);
        return std::make_tuple(timeStep, adaptivityStep, static_cast<int>(solutionType)) <
               std::make_tuple(other.timeStep, other.adaptivityStep,
                               static_cast<int>(other.solutionType));
    }
    bool operator==(const SolutionID& other) const
    {
        return group == other.group && timeStep == other.timeStep &&
               adaptivityStep == other.adaptivityStep && solutionType == other.solutionType;
    }
    bool operator!=(const SolutionID& other) const { return !(*this == other); }

    /// The key of the same step for a block holding this key's field.
    /// @throws Vosmek::Exceptions::Exception (failed assertion) when the block lacks the field
    template <typename BlockType> SolutionID<BlockType> blockSolutionID(BlockType* block) const
    {
        VOSMEK_ASSERT(block->contains(this->group));
        return SolutionID<BlockType>(block, timeStep, adaptivityStep, solutionType);
    }

    /// The key of the same step for one of this block key's fields.
    /// @throws Vosmek::Exceptions::Exception (failed assertion) when the block lacks the field
    template <typename FieldType> SolutionID<FieldType> fieldSolutionID(FieldType* field) const
    {
        bool contains = false;
        for (const auto* blockField : group->fields())
            if (blockField->fieldInfo() == field)
                contains = true;
        VOSMEK_ASSERT(contains);
        return SolutionID<FieldType>(field, timeStep, adaptivityStep, solutionType);
    }

    /// "<field id>_<time step>_<adaptivity step>_<solution type key>", e.g.
    /// "magnetic_3_1_reference": the name of the stored files and of the cache listing.
    QString toString() const
    {
        return QString("%1_%2_%3_%4")
            .arg(group->fieldId())
            .arg(timeStep)
            .arg(adaptivityStep)
            .arg(solutionTypeToStringKey(solutionType));
    }

    Group* group = nullptr;
    int timeStep = 0;
    int adaptivityStep = 0;
    /// Normal or reference for stored solutions; finer only in requests.
    SolutionMode solutionType = SolutionMode_Normal;
};

using FieldSolutionID = SolutionID<FieldInfo>;
using BlockSolutionID = SolutionID<Block>;

/// One stored solution: the space and the solution of every component, in component order (the
/// fields of a block one after another). Copies share the spaces and solutions: nothing is copied
/// deeply, and an object lives as long as any holder points to it.
template <typename Scalar> class MultiArray
{
public:
    using Spaces = Vosmek::vector<Vosmek::Vosmek2D::SpaceSharedPtr<Scalar>>;
    using Solutions = Vosmek::vector<Vosmek::Vosmek2D::MeshFunctionSharedPtr<Scalar>>;

    MultiArray() = default;
    MultiArray(const Spaces& spaces, const Solutions& solutions)
        : m_spaces(spaces), m_solutions(solutions)
    {
    }

    Spaces& spaces() { return m_spaces; }
    const Spaces& spaces() const { return m_spaces; }
    Solutions& solutions() { return m_solutions; }
    const Solutions& solutions() const { return m_solutions; }

    /// Adds one component at the end.
    void append(Vosmek::Vosmek2D::SpaceSharedPtr<Scalar> space,
                Vosmek::Vosmek2D::MeshFunctionSharedPtr<Scalar> solution);
    /// Adds the pairs in order.
    /// @throws Vosmek::Exceptions::Exception (failed assertion) when the lengths differ; nothing
    /// is added then
    void append(const Spaces& spaces, const Solutions& solutions);

    /// The components of one field of a block-wide multi-array: from the field's offset in the
    /// block, as many as the field has solutions.
    /// @throws Vosmek::Exceptions::Exception (failed assertion) when the block lacks the field;
    /// std::out_of_range when this multi-array is too short for the block
    template <typename BlockType, typename FieldType>
    MultiArray fieldPart(const BlockType* block, const FieldType* fieldInfo) const
    {
        VOSMEK_ASSERT(block->contains(fieldInfo));
        const int offset = block->offset(block->field(fieldInfo));
        MultiArray part;
        for (int i = offset; i < offset + fieldInfo->numberOfSolutions(); i++)
            part.append(m_spaces.at(i), m_solutions.at(i));
        return part;
    }

    /// The number of components.
    /// @throws Vosmek::Exceptions::Exception (failed assertion) when the two lists differ in length
    int size() const;

    /// Drops every component.
    void clear();

private:
    Spaces m_spaces;
    Solutions m_solutions;
};
