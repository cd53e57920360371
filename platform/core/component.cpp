/*
 * Carries out enable changes on a component, names its type for logs and hands its routines to the
 * engine, which owns the callback delivery and the queue of pending Start calls.
 */
#include "platform/core/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace pf {

Transform& Component::transform() const { return owner_->transform(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Engine::get().lookupsChanged();
    // The new flag is kept, but no callback is sent while the component is not awake, is being
    // destroyed or sits on an inactive object.
    if (!awoken_ || destroyPending_ || !owner_->activeInHierarchy()) return;
    Engine& e = Engine::get();
    if (enabled) {
        e.deliverEnable(*this);
        // A component enabled for the first time still owes its Start.
        if (!started_) e.pendingStart_.push_back(this);
    } else {
        e.deliverDisable(*this);
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

std::string Component::typeNameOf(const std::type_info& type) {
    int status = 0;
    // The demangler returns malloc'd memory, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string n = status == 0 && demangled ? demangled.get() : type.name();
    // "pf::Camera" becomes "Camera".
    if (auto pos = n.rfind("::"); pos != std::string::npos) n = n.substr(pos + 2);
    return n;
}

std::string Component::typeName() const { return typeNameOf(typeid(*this)); }

RoutineId Component::StartRoutine(Routine routine) { return Engine::get().startRoutine(*this, std::move(routine)); }
void Component::StopRoutine(RoutineId id) { Engine::get().stopRoutine(id); }
void Component::StopAllRoutines() { Engine::get().stopRoutinesOf(this); }

}  // namespace pf
