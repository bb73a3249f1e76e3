/*
 * Checks the allocation helpers from both sides: requests that succeed, where contents and the
 * matching way of release matter, and requests that fail, where the exception text and the owner's
 * state matter. Each failing call receives an Owner, whose counter shows afterwards whether the
 * helper released it before throwing. Zero-sized requests form a third group that returns null and
 * counts as no failure.
 */
#include "common/memory.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using Vosmek::calloc_with_check;
using Vosmek::malloc_with_check;
using Vosmek::malloc_with_check_direct_size;
using Vosmek::realloc_with_check;
using Vosmek::Exceptions::Exception;

namespace
{

// An owner that records whether it was asked to release its data.
struct Owner {
    int freed = 0;
    void free() { ++freed; }
};

// Enough doubles for more bytes than 32 bits hold; the request fails before touching memory.
constexpr std::size_t too_many_doubles = (std::size_t(1) << 32) / sizeof(double) + 1;
// With 8-byte doubles this is 536870913 * 8 = 4294967304, which would shrink to 8 if a helper kept
// the byte count in 32 bits.
constexpr unsigned long long too_many_bytes = too_many_doubles * sizeof(double);

std::string failure_text(const char* routine, const char* verb)
{
    return std::string("Vosmek::") + routine + "() failed to " + verb + " " +
           std::to_string(too_many_bytes) + " bytes.";
}

TEST(CheckedAllocation, ZeroCountGivesNull)
{
    Owner owner;
    EXPECT_EQ(malloc_with_check<double>(0), nullptr);
    EXPECT_EQ(malloc_with_check<double>(0, &owner, true), nullptr);
    EXPECT_EQ(calloc_with_check<int>(0, &owner), nullptr);
    EXPECT_EQ(malloc_with_check_direct_size(0), nullptr);
    EXPECT_EQ(owner.freed, 0);
}

TEST(CheckedAllocation, CallocAndDirectSizeGiveZeroedMemory)
{
    int* by_new = calloc_with_check<int>(100);
    // The last argument selects the C allocator, so this block is released with free(), whereas
    // by_new needs delete[]. The null owner is cast because the owner's type is deduced from the
    // pointer.
    int* by_calloc = calloc_with_check<int>(100, static_cast<Owner*>(nullptr), true);
    auto* direct = malloc_with_check_direct_size<unsigned char>(64);
    for (int i = 0; i < 100; i++) {
        EXPECT_EQ(by_new[i], 0);
        EXPECT_EQ(by_calloc[i], 0);
    }
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(direct[i], 0);
    delete[] by_new;
    std::free(by_calloc);
    std::free(direct);
}

TEST(CheckedAllocation, ReallocKeepsContentsAndReleasesOnZero)
{
    Owner owner;
    double* p = malloc_with_check<double>(3, &owner, true);
    for (int i = 0; i < 3; i++)
        p[i] = i + 0.5;
    // The block may move while growing, so the old pointer has to be replaced by the result.
    p = realloc_with_check(&owner, p, 1000);
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(p[i], i + 0.5);
    // A count of zero releases the block, so nothing is left to free afterwards.
    p = realloc_with_check(nullptr, p, 0);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(owner.freed, 0);
}

TEST(CheckedAllocation, OversizedRequestFreesOwnerThenThrows)
{
    struct Case {
        const char* routine;
        const char* verb;
        std::function<void(Owner*)> call;
    };
    const Case cases[] = {
        {"malloc_with_check", "allocate",
         [](Owner* o) { malloc_with_check<double>(too_many_doubles, o); }},
        {"malloc_with_check", "allocate",
         [](Owner* o) { malloc_with_check<double>(too_many_doubles, o, true); }},
        {"calloc_with_check", "allocate",
         [](Owner* o) { calloc_with_check<double>(too_many_doubles, o); }},
        {"realloc_with_check", "reallocate",
         [](Owner* o) {
             double* p = malloc_with_check<double>(4, o, true);
             try {
                 realloc_with_check(o, p, too_many_doubles);
             } catch (...) {
                 std::free(p); // a failed realloc leaves the block as it was
                 throw;
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        Owner owner;
        try {
            c.call(&owner);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), failure_text(c.routine, c.verb));
        }
        // Exactly one release is expected, also for the reallocation, whose first small allocation
        // succeeds and must leave the owner alone.
        EXPECT_EQ(owner.freed, 1);
    }
}

TEST(CheckedAllocation, OverflowingByteCountFails)
{
    Owner owner;
    // The element count fits in size_t but its product with sizeof(double) does not, so the helper
    // cannot rely on the multiplied size.
    EXPECT_THROW(malloc_with_check<double>(SIZE_MAX / 2, &owner), Exception);
    EXPECT_EQ(owner.freed, 1);
}

} // namespace
