// The debug text: repeats folded, reads cut at whole lines to the buffer.
#include "DebugLog.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

// Five identical adds fold into the first line plus a count of the other four. The count line is
// stamped 2.500, the time of the next different message, which is what writes it out. Lines are
// joined by CRLF with none after the last, and a taken line is gone, so the second Take is empty.
TEST(DebugLog, RepeatedMessagesAreCountedNotRepeated) {
    CDebugLog log;
    for (int i = 0; i < 5; ++i)
        log.Add(1.0, "TORVStart failed: the device is not open");
    log.Add(2.5, "Device opened");
    EXPECT_EQ(log.Take(4096, milliseconds(0)),
              "[     1.000] TORVStart failed: the device is not open\r\n"
              "[     2.500] (previous message repeated 4 more times)\r\n"
              "[     2.500] Device opened");
    EXPECT_EQ(log.Take(4096, milliseconds(0)), "");
}

// The first line is 18 characters, so 21 bytes hold it and its CRLF but not the 18 more of the
// second line. Only whole lines that fit are returned, with no trailing CRLF.
TEST(DebugLog, ReadsTakeWholeLinesThatFitAndCutOnlyALongFirstLine) {
    CDebugLog log;
    log.Add(0, "first");
    log.Add(0, "second");
    const std::size_t nOneLine = std::string("[     0.000] first").size();
    EXPECT_EQ(log.Take(nOneLine + 3, milliseconds(0)), "[     0.000] first");
    // The second line alone exceeds five bytes, so it is cut to the buffer. The rest of it is not
    // kept, and the next read finds nothing.
    EXPECT_EQ(log.Take(5, milliseconds(0)), "[    ");
    EXPECT_EQ(log.Take(100, milliseconds(0)), "");
}

} // namespace
