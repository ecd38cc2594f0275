// The lengths by which the frame encoder chooses a cursor move are those of the moves it writes.

#include "console/terminal/escape_sequences.h"

#include <gtest/gtest.h>

namespace nelto::escape {
namespace {

TEST(EscapeSequences, CursorMoveLengthsAreThoseOfTheSequencesWritten) {
    // Ones are left out where a sequence may leave them out; numbers of one to four digits.
    for (const int a : {1, 2, 9, 10, 11, 80, 99, 100, 999, 1000, 4096}) {
        EXPECT_EQ(cursorMotionLength(a), cursorMotion(Direction::Forward, a).size()) << a;
        EXPECT_EQ(cursorToColumnLength(a), cursorToColumn(a).size()) << a;
        EXPECT_EQ(cursorToRowLength(a), cursorToRow(a).size()) << a;
        for (const int b : {1, 2, 9, 10, 99, 100, 4096}) {
            EXPECT_EQ(cursorPositionLength(a, b), cursorPosition(a, b).size()) << a << ";" << b;
        }
    }
}

}  // namespace
}  // namespace nelto::escape
