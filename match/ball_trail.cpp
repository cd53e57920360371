/*
 * Records the object's position in each LateUpdate while emitting and paints the stored points as
 * circles that shrink and fade with age. points_ runs newest first, which both the trimming and
 * the drawing rely on.
 */
#include "match/ball_trail.h"

#include "platform/camera/camera.h"
#include "platform/core/game_object.h"
#include "platform/render/world_renderers.h"

using namespace pf;

void BallTrail::setEmitting(bool emitting) {
    // Old points go on either switch, so a restarted trail holds nothing from before.
    emitting_ = emitting;
    points_.clear();
}

void BallTrail::LateUpdate() {
    if (!emitting_) return;
    points_.push_front(transform().position());
    while (static_cast<int>(points_.size()) > length) points_.pop_back();
}

void BallTrail::draw(DrawContext& ctx) {
    Camera* cam = WorldCanvas::camera();
    if (!cam || points_.size() < 2) return;
    float scale = WorldCanvas::unitsToCanvas(cam);
    // Oldest first, so newer points draw over older ones.
    for (size_t i = points_.size(); i-- > 1;) {
        // With 14 points f runs from 1/14 at the oldest to 13/14 at index 1; index 0, the newest,
        // is not drawn.
        float f = 1.0f - static_cast<float>(i) / static_cast<float>(points_.size());
        Color c = color;
        c.a *= f;
        ctx.fillCircle(cam->WorldToCanvasPoint(points_[i]), radius * scale * (0.4f + 0.6f * f), c);
    }
}
