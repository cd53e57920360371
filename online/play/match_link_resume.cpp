// Resuming an online match after a device lost its connection: both clocks wait and nobody
// kicks while it reconnects, a banner counts the seconds of grace left, and once both are back
// the device holding the turn sends the whole match for the other to take.
#include <chrono>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "match/content/match_content.h"
#include "match/global_game_manager.h"
#include "match/match_context.h"
#include "match/online_messages.h"
#include "match/online_result.h"
#include "match/online_resume.h"
#include "online/play/match_link.h"

#include "match/online_result.h"
#include "online/play/online_look.h"
#include "online/play/online_session.h"
#include "online/room_service.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/render/world_renderers.h"

namespace pitchflick::online {

namespace {
// When neither device claims the turn at a resume, the host waits this long for the guest's
// state before taking the turn itself.
constexpr double kTakeTurnAfterSeconds = 1.5;
constexpr double kOneResumeSeconds = 2.0;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// Both devices hear each other again (back in the room, the other back in its seat, or a quiet
// link that came back by itself).
void OnlineMatchLink::resume(bool askOther) {
    if (!gm_) return;
    MatchState& s = match_->state;
    match_->online.held = false;
    if (s.gameIsFinished) return;
    const double now = steadySeconds();
    // One resume per return: the other's "I am back" and this device's own notice may cross.
    if (resumedAt_ >= 0 && now - resumedAt_ < kOneResumeSeconds) return;
    resumedAt_ = now;
    // The clocks stood while a device was away, so the shared whistle moves on by that time: the
    // host stores its clock again, and the guest takes it from the room as at kick-off.
    if (s.isServer)
        if (MatchRoom* room = match_->services().room) {
            const double storeTime = room->networkTime();
            room->setRoomProperty("storeTime", storeTime);
            room->setRoomProperty("gameTimer", s.gameTimer);
            online_result::setWhistle(*match_, storeTime, s.gameTimer);
        }
    s.canShoot = s.playersTurn && !s.shootHappened;
    pf::log::info("Both devices are back: play goes on");
    // The other's state came first: the turn is settled already.
    if (stateAppliedAt_ >= 0 && now - stateAppliedAt_ < kOneResumeSeconds) return;
    if (askOther) {
        if (MatchRoom* room = match_->services().room) room->raiseEvent(online_codes::kResumeAsk, nlohmann::json::array());
    }
    takeTurnAt_ = -1;
    if (s.myShootTurn) sendResumeState();
    else if (s.isServer) takeTurnAt_ = steadySeconds() + kTakeTurnAfterSeconds;
}

void OnlineMatchLink::sendResumeState() {
    if (MatchRoom* room = match_->services().room) {
        room->raiseEvent(online_codes::kResumeState, online_resume::captureResumeState(*match_));
        ++match_->online.resumesSent;
    }
}

bool OnlineMatchLink::applyResumeState(const nlohmann::json& payload) {
    if (!gm_) return false;
    MatchState& s = match_->state;
    if (s.gameIsFinished) return false;
    // Both claimed the turn: the host's state stands, as in the turn reconciliation.
    if (s.isServer && s.myShootTurn && online_resume::senderHoldsTurn(payload)) return false;
    const int rtt = roomClient().roundTripTime();
    online_resume::applyResumeState(*match_, *gm_, payload, correctionLead(rtt, rtt));
    takeTurnAt_ = -1;
    stateAppliedAt_ = steadySeconds();
    ++match_->online.resumesApplied;
    return true;
}

void OnlineMatchLink::holdWhileReconnecting() {
    if (!gm_ || !roomServiceRunning()) return;
    MatchState& s = match_->state;
    const auto r = OnlineSession::get().reconnectWatch().reconnecting();
    const bool held = r && !s.gameIsFinished;
    match_->online.held = held;
    if (wasHeld_ && !held && roomClient().inRoom() && !s.gameIsFinished) resume(/*askOther*/ true);
    wasHeld_ = held;
    if (held) s.canShoot = false;  // a turn opened meanwhile waits too
    showReconnecting(r && r->who == ReconnectWatch::Who::Me, r ? r->secondsLeft : 0, held);
    if (takeTurnAt_ >= 0 && steadySeconds() >= takeTurnAt_ && !held) {
        takeTurnAt_ = -1;
        if (!s.gameIsFinished && !s.myShootTurn) {
            s.round = 1;
            gm_->roundTurnManager();
            sendResumeState();
        }
    }
}

void OnlineMatchLink::showReconnecting(bool me, int secondsLeft, bool visible) {
    if (!visible) {
        if (reconnectingPlane_ && reconnectingPlane_->activeSelf()) reconnectingPlane_->SetActive(false);
        return;
    }
    if (!reconnectingPlane_) {
        pf::GameObject& plane = pf::GameObject::Create("ReconnectingPlane");
        plane.transform().setPosition({0, 1.2f, -3});
        auto& shade = plane.AddComponent<pf::ShapeRenderer>();
        shade.kind = pf::ShapeKind::RoundedRect;
        shade.size = {15, 2.6f};
        shade.cornerRadius = 0.6f;
        shade.color = pf::Color(0.06f, 0.08f, 0.14f, 0.88f);
        shade.sortingLayer = match_content::layers::kBanner;
        pf::GameObject& label = pf::GameObject::Create("ReconnectingText", &plane.transform());
        auto& text = label.AddComponent<pf::WorldText>();
        text.fontSize = 0.8f;
        text.bold = true;
        text.rightToLeft = look::rtl();
        text.sortingLayer = match_content::layers::kBanner + 10;
        reconnectingPlane_ = &plane;
        reconnectingText_ = &text;
    }
    if (!reconnectingPlane_->activeSelf()) reconnectingPlane_->SetActive(true);
    const std::string format = me ? look::tr("ONLINE_RECONNECTING_ME", "Reconnecting\u2026 {0}")
                                   : look::tr("ONLINE_RECONNECTING", "Opponent reconnecting\u2026 {0}");
    std::string shown = fmt::format(fmt::runtime(format), secondsLeft);
    if (shown != shownText_) {
        shownText_ = shown;
        reconnectingText_->text = shown;
    }
}

}  // namespace pitchflick::online
