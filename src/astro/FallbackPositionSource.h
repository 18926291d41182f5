// Astronomy: a position source that falls back to the closed-form model when the
// source it wraps fails, so that a chart is always drawn.
//
// The window's ephemeris mode goes through it: when the ephemeris files fail at
// some date (a damaged or truncated file), the first failing sample keeps the
// reason and every later question of that redraw goes straight to the model, so
// the failure costs one exception a redraw, not one a sample. The window asks
// failure() after the redraw, draws the chart once more wholly from the model
// (the title then has no note) and tells the user once, and calls Retry() before
// the next redraw.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "astro/ModelPositionSource.h"

class FallbackPositionSource final : public PositionSource {
public:
    explicit FallbackPositionSource(std::shared_ptr<const PositionSource> preferred)
        : preferred_(std::move(preferred)) {}

    /// The preferred source's answer; after it failed (now or earlier since the
    /// last Retry), the model's.
    void Compute(ChartState& state) const override {
        if (failure_.empty()) {
            try {
                preferred_->Compute(state);
                return;
            } catch (const std::exception& e) {
                failure_ = e.what();
                if (failure_.empty()) failure_ = "the position source failed";
            }
        }
        ModelPositionSource::Instance().Compute(state);
    }

    /// The preferred source's note, or the model's (none) once it failed.
    std::string TitleNote() const override { return failure_.empty() ? preferred_->TitleNote() : std::string(); }

    /// Why the preferred source failed since the last Retry; empty when it has not.
    const std::string& failure() const { return failure_; }

    /// Asks the preferred source again from the next Compute on.
    void Retry() const { failure_.clear(); }

    const PositionSource& preferred() const { return *preferred_; }

private:
    std::shared_ptr<const PositionSource> preferred_;
    mutable std::string failure_;
};
