#include "legacy/brfiles/KanaTables.h"

#include <gtest/gtest.h>

TEST(KanaTables, Builds) { EXPECT_EQ(166u, legacy::kanaCellTable().size()); }
