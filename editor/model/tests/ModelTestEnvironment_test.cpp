#include "kbl/base/Modules.h"

#include <gtest/gtest.h>

namespace {

// The encoding dictionaries the XML reader needs are made when the
// foundation library's modules start, as a program does first of all.
class ModulesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(KBL::initializeModules()); }
};

const ::testing::Environment* const kModules = ::testing::AddGlobalTestEnvironment(new ModulesEnvironment);

} // namespace
