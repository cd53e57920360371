#include "match/collision_checker.h"

// The first overlap is reported as an entry; counting it too lets a probe that spawns on top of
// something answer after a single physics step.
void CollisionChecker::OnTriggerEnter(pf::Collider&) { isInCollision = true; }

void CollisionChecker::OnTriggerStay(pf::Collider&) { isInCollision = true; }
