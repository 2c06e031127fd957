// The line queue against a plain model of the byte stream: takes of any size,
// ring wrap, overflow dropping whole oldest lines, whole-line takes.
#include "LineQueue.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace {

std::vector<uint16_t> MakeLine(uint32_t nNumber, int nSamples) {
    std::vector<uint16_t> line(static_cast<std::size_t>(nSamples));
    for (int i = 0; i < nSamples; ++i)
        line[static_cast<std::size_t>(i)] =
            static_cast<uint16_t>((nNumber * 131 + static_cast<uint32_t>(i)) & 0x7FFF);
    return line;
}

// Models one line in the byte stream: the bytes AA AA 55 55, then each sample low byte first. A
// line of n samples takes 4 + 2n bytes, so 100 samples take 204 bytes.
std::vector<uint8_t> StreamBytes(const std::vector<uint16_t>& line) {
    std::vector<uint8_t> bytes = {0xAA, 0xAA, 0x55, 0x55};
    for (uint16_t s : line) {
        bytes.push_back(static_cast<uint8_t>(s));
        bytes.push_back(static_cast<uint8_t>(s >> 8));
    }
    return bytes;
}

TEST(LineQueue, RandomPushesAndTakesMatchTheStreamModel) {
    // Whole lines waiting, and the rest of the line the host is inside.
    std::deque<std::vector<uint8_t>> modelLines;
    std::deque<uint8_t> modelPartial;
    // nModelUsed counts only whole waiting lines. These are what must fit in the 4096-byte
    // capacity; the rest of a line the host has begun is held outside that count.
    std::size_t nModelUsed = 0;

    CLineQueue queue(4096);
    std::mt19937 random(3);
    uint32_t nNumber = 0;
    for (int nStep = 0; nStep < 20000; ++nStep) {
        if (random() % 2 == 0) {
            const int nSamples = random() % 4 == 0 ? 256 : 10 + static_cast<int>(random() % 40);
            const std::vector<uint16_t> line = MakeLine(nNumber, nSamples);
            std::size_t nExpectedDrops = 0;
            std::vector<uint8_t> bytes = StreamBytes(line);
            // Before a push, the model drops whole oldest lines until the new one fits, and Push
            // must return the same number of drops. A 256-sample line needs 516 bytes.
            while (nModelUsed + bytes.size() > 4096) {
                nModelUsed -= modelLines.front().size();
                modelLines.pop_front();
                ++nExpectedDrops;
            }
            nModelUsed += bytes.size();
            modelLines.push_back(std::move(bytes));
            ASSERT_EQ(queue.Push(line.data(), nSamples, nNumber++), nExpectedDrops)
                << "step " << nStep;
        } else {
            ASSERT_EQ(queue.ReadyBytes(), modelPartial.size() + nModelUsed) << "step " << nStep;
            // Takes run from 0 to 699 bytes and are capped at what is ready, so they end at any
            // point inside a marker or a sample.
            const std::size_t nTake = std::min<std::size_t>(random() % 700, queue.ReadyBytes());
            std::vector<uint8_t> taken(nTake);
            queue.TakeBytes(taken.data(), nTake);
            for (std::size_t i = 0; i < nTake; ++i) {
                // Once the begun line is used up, the model moves the next whole line out of the
                // counted lines to become the new partial.
                if (modelPartial.empty()) {
                    modelPartial.assign(modelLines.front().begin(), modelLines.front().end());
                    nModelUsed -= modelLines.front().size();
                    modelLines.pop_front();
                }
                ASSERT_EQ(taken[i], modelPartial.front()) << "step " << nStep << " byte " << i;
                modelPartial.pop_front();
            }
        }
    }
}

TEST(LineQueue, OverflowKeepsTheLineTheHostIsInside) {
    CLineQueue queue(4096); // 20 lines of 100 samples (204 bytes) fit
    for (uint32_t n = 0; n < 20; ++n)
        ASSERT_EQ(queue.Push(MakeLine(n, 100).data(), 100, n), 0u);
    uint8_t begun[10];
    queue.TakeBytes(begun, sizeof(begun)); // inside line 0, which leaves the ring
    EXPECT_EQ(queue.Push(MakeLine(20, 100).data(), 100, 20), 0u);
    EXPECT_EQ(queue.Push(MakeLine(21, 100).data(), 100, 21), 1u); // line 1 goes

    std::vector<uint8_t> rest(queue.ReadyBytes());
    queue.TakeBytes(rest.data(), rest.size());
    std::vector<uint8_t> expected = StreamBytes(MakeLine(0, 100));
    expected.erase(expected.begin(), expected.begin() + 10);
    for (uint32_t n = 2; n <= 21; ++n) {
        const std::vector<uint8_t> line = StreamBytes(MakeLine(n, 100));
        expected.insert(expected.end(), line.begin(), line.end());
    }
    EXPECT_EQ(rest, expected);
}

TEST(LineQueue, GrowingKeepsTheStreamAcrossTheRingsEnd) {
    CLineQueue queue(4096);
    for (uint32_t n = 0; n < 25; ++n) // wraps: lines 0 to 4 overflow
        queue.Push(MakeLine(n, 100).data(), 100, n);
    uint8_t begun[10];
    queue.TakeBytes(begun, sizeof(begun));
    queue.Grow(1 << 16);
    queue.Grow(1000); // never shrinks
    EXPECT_EQ(queue.Capacity(), 1u << 16);
    for (uint32_t n = 25; n < 200; ++n) // now all fit
        ASSERT_EQ(queue.Push(MakeLine(n, 100).data(), 100, n), 0u);
    // Touching the whole capacity must leave the held bytes as they were; the expected stream
    // below checks this.
    queue.Touch(queue.Capacity());

    std::vector<uint8_t> rest(queue.ReadyBytes());
    queue.TakeBytes(rest.data(), rest.size());
    std::vector<uint8_t> expected = StreamBytes(MakeLine(5, 100));
    expected.erase(expected.begin(), expected.begin() + 10);
    for (uint32_t n = 6; n < 200; ++n) {
        const std::vector<uint8_t> line = StreamBytes(MakeLine(n, 100));
        expected.insert(expected.end(), line.begin(), line.end());
    }
    EXPECT_EQ(rest, expected);
}

TEST(LineQueue, WholeLineTakesSkipNothingAndRefuseAPartialLine) {
    CLineQueue queue(4096);
    queue.Push(MakeLine(0, 256).data(), 256, 0);
    queue.Push(MakeLine(1, 512).data(), 512, 1);
    uint8_t begun[7];
    queue.TakeBytes(begun, sizeof(begun));
    EXPECT_TRUE(queue.HasPartial());
    EXPECT_EQ(queue.PartialNumber(), 0u);
    queue.DiscardPartial();

    ASSERT_EQ(queue.NextLineSampleBytes(), 1024u);
    std::vector<uint16_t> line(512);
    queue.TakeLine(line.data());
    EXPECT_EQ(line, MakeLine(1, 512));
    EXPECT_EQ(queue.NextLineSampleBytes(), 0u);
    EXPECT_EQ(queue.ReadyBytes(), 0u);
}

} // namespace

TEST(LineQueue, TouchingLeavesTheHeldLinesAsTheyAreAndGoesNoFurtherThanAsked) {
    for (std::size_t nTouch : {1000u, 2500u, 4096u, 100000u}) {
        SCOPED_TRACE(nTouch);
        // 204-byte lines: 1000 bytes taken from 18, then 6 more run past the
        // ring's end, so that the held bytes lie at both ends of the memory.
        CLineQueue queue(4096);
        for (uint32_t n = 0; n < 18; ++n)
            queue.Push(MakeLine(n, 100).data(), 100, n);
        std::vector<uint8_t> taken(1000);
        queue.TakeBytes(taken.data(), taken.size());
        for (uint32_t n = 18; n < 24; ++n)
            ASSERT_EQ(queue.Push(MakeLine(n, 100).data(), 100, n), 0u);

        queue.Touch(nTouch);
        // The touched amount is capped at the capacity, so 100000 reports 4096.
        EXPECT_EQ(queue.TouchedBytes(), std::min<std::size_t>(nTouch, 4096));
        std::vector<uint8_t> stream(queue.ReadyBytes());
        queue.TakeBytes(stream.data(), stream.size());
        std::vector<uint8_t> expected;
        for (uint32_t n = 0; n < 24; ++n) {
            const std::vector<uint8_t> line = StreamBytes(MakeLine(n, 100));
            expected.insert(expected.end(), line.begin(), line.end());
        }
        expected.erase(expected.begin(), expected.begin() + 1000);
        EXPECT_EQ(stream, expected);
    }
}
