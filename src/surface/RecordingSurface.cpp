#include "surface/RecordingSurface.h"

#include <algorithm>
#include <utility>

ChartSurface& RecordingSurface::prepare(Kind kind, float a, float b, float c, float d, std::string text) {
    operations_.push_back({kind, DrawWidth(), FillStyle(), ForeColor(), a, b, c, d, 0, 0, std::move(text)});
    if (kind == Kind::CurveDot || kind == Kind::Dot) curveBegun_ = true;
    if (!curveBegun_) backgroundCount_ = operations_.size();
    target_.ForeColor(ForeColor());
    target_.DrawWidth(DrawWidth());
    target_.FillStyle(FillStyle());
    return target_;
}

void RecordingSurface::apply(const Operation& op, ChartSurface& surface) {
    surface.ForeColor(op.colour);
    surface.DrawWidth(op.width);
    surface.FillStyle(op.fillStyle);
    switch (op.kind) {
    case Kind::Line: surface.Line(op.a, op.b, op.c, op.d); break;
    case Kind::FilledBox: surface.LineFilledBox(op.a, op.b, op.c, op.d); break;
    case Kind::Dot: surface.PSet(op.a, op.b); break;
    case Kind::CurveDot: surface.CurveDot(op.a, op.b, op.exactX, op.exactY); break;
    case Kind::Circle: surface.Circle(op.a, op.b, op.c); break;
    case Kind::Text:
        surface.CurrentX(op.a);
        surface.CurrentY(op.b);
        surface.Print(op.text);
        break;
    }
}

void RecordingSurface::Erase() {
    operations_.clear();
    backgroundCount_ = 0;
    curveBegun_ = false;
    ++generation_;
    target_.Cls();
}

void RecordingSurface::Line(float x1, float y1, float x2, float y2) {
    prepare(Kind::Line, x1, y1, x2, y2).Line(x1, y1, x2, y2);
}

void RecordingSurface::LineFilledBox(float x, float y, float width, float height) {
    prepare(Kind::FilledBox, x, y, width, height).LineFilledBox(x, y, width, height);
}

void RecordingSurface::PSet(float x, float y) { prepare(Kind::Dot, x, y, 0, 0).PSet(x, y); }

void RecordingSurface::CurveDot(float x, float y, double exactX, double exactY) {
    ChartSurface& target = prepare(Kind::CurveDot, x, y, 0, 0);
    operations_.back().exactX = exactX;
    operations_.back().exactY = exactY;
    target.CurveDot(x, y, exactX, exactY);
}

void RecordingSurface::Circle(float x, float y, float radius) {
    prepare(Kind::Circle, x, y, radius, 0).Circle(x, y, radius);
}

void RecordingSurface::DrawText(float x, float y, const std::string& text) {
    ChartSurface& target = prepare(Kind::Text, x, y, 0, 0, text);
    target.CurrentX(x);
    target.CurrentY(y);
    target.Print(text);
}

void RecordingSurface::replay(ChartSurface& surface) const {
    surface.Cls();
    replay(surface, 0, operations_.size());
}

void RecordingSurface::replay(ChartSurface& surface, std::size_t from, std::size_t to) const {
    to = std::min(to, operations_.size());
    for (std::size_t i = from; i < to; ++i) apply(operations_[i], surface);
}
