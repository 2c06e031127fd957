#include "Acquisition.h"
#include "FakeTorv.h"

#include <gtest/gtest.h>

TEST(FetchSmoke, OneLine) {
    CFakeTorv fake;
    CAcquisition acq(fake.Api());
    fake.AppendStream({0xAAAA, 0x5555, 1, 2, 3, 0xAAAA, 0x5555, 4, 5});
    EXPECT_TRUE(acq.FetchAllReadyData());
    EXPECT_EQ(acq.m_nLineCount, 1u);
}
