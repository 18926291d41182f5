// Astronomy: the closed-form model as a position source, and the choice between
// it and the source a state names.
#pragma once

#include <string>

#include "astro/MoonPosition.h"
#include "state/ChartState.h"
#include "state/PositionSource.h"

/// The designed source: ComputeMoonPosition, with its arithmetic untouched.
class ModelPositionSource final : public PositionSource {
public:
    void Compute(ChartState& state) const override { ComputeMoonPosition(state); }
    std::string TitleNote() const override { return {}; }

    static const ModelPositionSource& Instance() {
        static const ModelPositionSource source;
        return source;
    }
};

/// The position source of state: the one it names, or the closed-form model.
inline const PositionSource& PositionSourceOf(const ChartState& state) {
    return state.positionSource ? *state.positionSource : ModelPositionSource::Instance();
}
