// Chart: a surface that passes every operation on to another surface and keeps
// the operations since the last Cls, so that the same picture can be drawn again
// on another surface (a printer, a page, a high-resolution screen) without
// running the drawing code again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "surface/ChartSurface.h"

class RecordingSurface final : public ChartSurface {
public:
    // target receives every operation as it comes, with the state it was drawn in;
    // it must outlive this surface.
    explicit RecordingSurface(ChartSurface& target) : target_(target) {}

    void Line(float x1, float y1, float x2, float y2) override;
    void LineFilledBox(float x, float y, float width, float height) override;
    void PSet(float x, float y) override;
    void CurveDot(float x, float y, double exactX, double exactY) override;
    void Circle(float x, float y, float radius) override;

    enum class Kind : std::uint8_t { Line, FilledBox, Dot, CurveDot, Circle, Text };
    // One kept operation with the drawing state it was drawn in; two are equal when
    // they draw the same.
    struct Operation {
        Kind kind;
        int width;
        int fillStyle;
        std::uint32_t colour;
        float a, b, c, d;
        double exactX, exactY;  // CurveDot's
        std::string text;
        bool operator==(const Operation&) const = default;
    };

    // Draws the kept picture on surface: Cls, then every operation since the last
    // Cls in its order, with the same numbers and drawing state.
    void replay(ChartSurface& surface) const;
    // Draws the kept operations [from, to) on surface, as replay draws them but
    // without the Cls: surface holds what the operations before from drew.
    void replay(ChartSurface& surface, std::size_t from, std::size_t to) const;
    // The operations since the last Cls, in their order.
    const std::vector<Operation>& operations() const { return operations_; }
    // How many operations come before the picture's first dot: its background
    // (frame, scales, grid, labels and shading), which every chart draws first and
    // which changes with the month, the day or the mode, not with the curves.
    std::size_t backgroundCount() const { return backgroundCount_; }
    // Counts the pictures begun (one per Cls), so that a copy can tell it is stale.
    std::uint64_t generation() const { return generation_; }

protected:
    void Erase() override;
    void DrawText(float x, float y, const std::string& text) override;

private:
    // Sets target's drawing state to this surface's, then keeps the operation.
    ChartSurface& prepare(Kind kind, float a, float b, float c, float d, std::string text = {});
    static void apply(const Operation& op, ChartSurface& surface);

    ChartSurface& target_;
    std::vector<Operation> operations_;
    std::uint64_t generation_ = 0;
    std::size_t backgroundCount_ = 0;
    bool curveBegun_ = false;
};
