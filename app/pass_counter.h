#pragma once
// Counts the completed modification passes that order the calculations at start-up.

#include <cstdint>
#include <limits>

namespace nelto {

// A 16-bit signed counter, 0 at start and never reset. While it is 0 every measurement
// calculation is followed by the modification calculation. Counting stops at 32767 instead of
// wrapping to -32768, which would bring back the start-up order after 32768 passes.
class PassCounter {
  public:
    // The current count, 0 to 32767.
    int value() const { return value_; }
    // Counts a completed or skipped modification pass, staying at the largest value once it is
    // reached.
    void countPass() {
        if (value_ < std::numeric_limits<std::int16_t>::max()) ++value_;
    }

  private:
    std::int16_t value_ = 0;
};

}  // namespace nelto
