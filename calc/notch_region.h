#pragma once
// Which samples of a sweep a notch fit takes, found in two looks at the sweep so that a sweep of
// any length needs memory only for the notch.
//
// The line's level is the highest level of the sweep. The fit takes the samples from the notch's
// bottom (the first lowest sample) out to its shoulders on both sides: to the nearest sample on
// each side that is back within 1 dB of the line's level, that sample included, or to the end of
// the sweep on a side where none is. Where that leaves fewer than kFewestFitSamples, up to two
// samples beyond each shoulder are added.
//
// The first look (SweepSurveyor) takes every level and keeps a few numbers and the highest level
// of each block of kSurveyBlock samples. The second look (NotchRegion) starts from the block that
// the survey names (secondLookStart) and keeps only the notch's samples.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "calc/notch_fit.h"

namespace nelto {

// How many samples one block of the survey covers.
inline constexpr std::int64_t kSurveyBlock = 16384;
// The shoulders of a notch: where the level is back within this many dB of the line's.
inline constexpr double kShoulderDb = 1;

// What the first look found.
struct SweepSurvey {
    std::int64_t samples = 0;
    double highestDb = -std::numeric_limits<double>::infinity();  // the line's level
    std::int64_t deepest = -1;  // the index of the first lowest sample
    double deepestDb = std::numeric_limits<double>::infinity();
    // The highest level in the deepest sample's block before it.
    double highestBeforeDeepest = -std::numeric_limits<double>::infinity();
    std::vector<double> blockHighest;  // per block

    // The level a shoulder reaches: within kShoulderDb of the line's.
    double shoulderDb() const { return highestDb - kShoulderDb; }
    // True when the deepest sample lies below the shoulders: a notch to fit.
    bool hasNotch() const { return samples > 0 && deepestDb < shoulderDb(); }
    // True when the deepest sample is the first or the last: the notch may lie outside the sweep.
    bool deepestAtEdge() const { return deepest == 0 || deepest == samples - 1; }
    // The index of the first sample the second look needs: the start of the block that holds the
    // last sample at the line before the deepest one, or 0 where there is none.
    std::int64_t secondLookStart() const;
};

class SweepSurveyor {
  public:
    // Takes the level of the next sample, dB (finite).
    void take(double db);
    const SweepSurvey& survey() const { return survey_; }

  private:
    SweepSurvey survey_;
};

// The second look: takes the samples from the survey's secondLookStart() on, in order, with
// their levels, and keeps the notch's.
template <typename Sample>
class NotchRegion {
  public:
    explicit NotchRegion(const SweepSurvey& survey)
        : shoulder_(survey.shoulderDb()),
          deepest_(survey.deepest),
          deepestDb_(survey.deepestDb),
          index_(survey.secondLookStart()) {}

    // Takes the next sample; false once the region and its margin are complete.
    bool take(const Sample& sample, double db) {
        const std::int64_t i = index_++;
        if (i < deepest_) {
            if (db >= shoulder_) restartAt();
            run_.push_back(sample);
            return true;
        }
        if (i == deepest_) {
            sawDeepest_ = db == deepestDb_;
            run_.push_back(sample);
            return true;
        }
        if (!rightShoulder_) {
            run_.push_back(sample);
            rightShoulder_ = db >= shoulder_;
            return true;
        }
        after_.push_back(sample);
        return after_.size() < kMargin;
    }

    // True when the deepest sample came with the survey's level: the second look read the same
    // sweep as the first.
    bool sawDeepest() const { return sawDeepest_; }

    // The samples of the notch in order, with the margin where they are too few; the region
    // gives them up when it is done with (the notch of a long sweep is not copied).
    std::vector<Sample> samples() const& { return widened(run_); }
    std::vector<Sample> samples() && { return widened(std::move(run_)); }

  private:
    static constexpr std::size_t kMargin = 2;

    std::vector<Sample> widened(std::vector<Sample> region) const {
        std::size_t before = before_.size(), after = 0;
        while (region.size() < kFewestFitSamples && (before > 0 || after < after_.size())) {
            if (before > 0) region.insert(region.begin(), before_[--before]);
            if (region.size() < kFewestFitSamples && after < after_.size()) {
                region.push_back(after_[after++]);
            }
        }
        return region;
    }

    // A sample at the line before the bottom: the run starts again from it, and the two samples
    // before it are the margin on that side.
    void restartAt() {
        run_.insert(run_.begin(), before_.begin(), before_.end());
        const std::size_t keep = std::min(run_.size(), kMargin);
        before_.assign(run_.end() - static_cast<std::ptrdiff_t>(keep), run_.end());
        run_.clear();
    }

    double shoulder_;
    std::int64_t deepest_;
    double deepestDb_;
    std::int64_t index_;
    std::vector<Sample> before_, run_, after_;
    bool rightShoulder_ = false;
    bool sawDeepest_ = false;
};

}  // namespace nelto
