#pragma once
// A fading trail behind the ball; switched off while the ball is put back on its spot.
#include <deque>

#include "platform/render/draw_context.h"

class BallTrail : public pf::Drawable {
public:
    float radius = 0.4f;  // world units, at the newest point
    pf::Color color{1, 1, 1, 0.35f};
    int length = 14;  // frames kept

    void setEmitting(bool emitting);
    bool emitting() const { return emitting_; }

    void LateUpdate() override;
    void draw(pf::DrawContext& ctx) override;

private:
    bool emitting_ = true;
    std::deque<pf::Vector3> points_;
};
