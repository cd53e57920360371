#pragma once
// Joins the cloud client to the screens that use it: the match result upload for now.
namespace pitchflick {
void wireCloud();
}
