#pragma once

// The solution store's view of a block, for tests that file solutions without a problem's blocks:
// its fields, one after another in the components.

#include "vosmek2d/field.h"

#include <vector>

struct StoreBlock {
    struct Member {
        FieldInfo* info;
        FieldInfo* fieldInfo() const { return info; }
    };
    std::vector<Member> members;

    std::vector<const Member*> fields() const
    {
        std::vector<const Member*> result;
        for (const Member& member : members)
            result.push_back(&member);
        return result;
    }
    bool contains(const FieldInfo* info) const { return field(info) != nullptr; }
    const Member* field(const FieldInfo* info) const
    {
        for (const Member& member : members)
            if (member.info == info)
                return &member;
        return nullptr;
    }
    int offset(const Member* member) const
    {
        int offset = 0;
        for (const Member& m : members) {
            if (&m == member)
                return offset;
            offset += m.info->numberOfSolutions();
        }
        return -1;
    }
};
