#pragma once
// ENet wants one initialisation per process, before any host is made; clients and the server
// both call this.
namespace pitchflick::rooms {
void ensureEnetInitialised();
}
