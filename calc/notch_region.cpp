#include "calc/notch_region.h"

namespace nelto {

void SweepSurveyor::take(double db) {
    SweepSurvey& s = survey_;
    if (s.samples % kSurveyBlock == 0) {
        s.blockHighest.push_back(-std::numeric_limits<double>::infinity());
    }
    double& blockHighest = s.blockHighest.back();
    if (db < s.deepestDb) {
        s.deepest = s.samples;
        s.deepestDb = db;
        s.highestBeforeDeepest = blockHighest;
    }
    blockHighest = std::max(blockHighest, db);
    s.highestDb = std::max(s.highestDb, db);
    ++s.samples;
}

std::int64_t SweepSurvey::secondLookStart() const {
    if (deepest < 0) return 0;
    const std::int64_t block = deepest / kSurveyBlock;
    if (highestBeforeDeepest >= shoulderDb()) return block * kSurveyBlock;
    for (std::int64_t b = block; b-- > 0;) {
        if (blockHighest[static_cast<std::size_t>(b)] >= shoulderDb()) return b * kSurveyBlock;
    }
    return 0;
}

}  // namespace nelto
