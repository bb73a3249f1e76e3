#include "common/ord.h"

#include <gtest/gtest.h>

using Vosmek::Ord;

TEST(Ord, CombinesOrders)
{
    EXPECT_EQ((Ord(2) * Ord(3)).get_order(), 5);
    EXPECT_EQ((Ord(2) + Ord(3)).get_order(), 3);
    Ord a(4);
    a += Ord(1);
    EXPECT_EQ(a.get_order(), 4);
    EXPECT_EQ(Ord(3)[7].get_order(), 3);
}
