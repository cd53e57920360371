#pragma once
// The probe of the free-spot search: a small trigger that remembers being touched.
#include "platform/core/component.h"

class CollisionChecker : public pf::Component {
public:
    // Never cleared: a fresh probe is made for every spot tested.
    bool isInCollision = false;

    void OnTriggerEnter(pf::Collider& other) override;
    void OnTriggerStay(pf::Collider& other) override;
};
