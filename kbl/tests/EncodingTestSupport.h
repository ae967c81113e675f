#ifndef KBL_TESTS_ENCODINGTESTSUPPORT_H
#define KBL_TESTS_ENCODINGTESTSUPPORT_H

#include <gtest/gtest.h>

#include "kbl/base/Conversion.h"
#include "kbl/base/ConverterRoutes.h"
#include "kbl/base/EncodingRegistry.h"

// Runs the code-conversion module hook around each test, so that the name
// and route dictionaries exist while it runs and are gone afterwards.
class EncodingDictionaries : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(KBL::encodingModuleHook(true)); }
    void TearDown() override { KBL::encodingModuleHook(false); }
};

#endif
