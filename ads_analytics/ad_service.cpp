/*
 * Loads house adverts and puts them on screen one at a time. Initialize() reads the creatives;
 * Load() picks one, gets its picture through withArt() and hands over a HouseAdvert, whose Show()
 * leads to the card. Pictures are decoded by a worker that never touches the service: its result
 * returns through MainThreadQueue to artDecoded(). onScreen_ holds the slot from show() until the
 * card calls closed().
 */
#include "ads_analytics/ad_service.h"

#include "ads_analytics/ad_card.h"
#include "platform/core/game_object.h"
#include "platform/files/assets.h"
#include "platform/log/log.h"
#include "platform/render/texture.h"
#include "platform/threads/main_thread_queue.h"
#include "platform/threads/worker_pool.h"

using namespace pf;

bool HouseAdvert::CanShowAd() const {
    HouseAdService* service = HouseAdService::instance();
    return !shown_ && !destroyed_ && art_ && service && !service->onScreen();
}

void HouseAdvert::Show(std::function<void(const AdReward&)> onUserEarnedReward) {
    // Needs the advert to be owned by a shared_ptr, as Load() makes it. This share keeps it alive
    // until a queued failure event has run.
    auto self = shared_from_this();
    HouseAdService* service = HouseAdService::instance();
    if (!CanShowAd() || !service) {
        const std::string why = destroyed_ ? "the advert was destroyed"
                                : shown_   ? "the advert was already shown"
                                           : "another advert is on screen";
        HouseAdService::raise([self, why] {
            if (self->OnAdFullScreenContentFailed) self->OnAdFullScreenContentFailed(AdError{why});
        });
        return;
    }
    onEarned_ = std::move(onUserEarnedReward);
    service->show(self);
}

// Gives up this advert's share of the picture and bars it from being shown; a card already up is
// not closed by it.
void HouseAdvert::Destroy() {
    destroyed_ = true;
    art_.reset();
}

void HouseAdService::SetRaiseAdEventsOnMainThread(bool onMainThread) { raiseOnMainThread_ = onMainThread; }

// Without the queue the event runs inside the caller, so state must be settled before raising: a
// handler may call straight back into the service.
void HouseAdService::raise(std::function<void()> event) {
    if (raiseOnMainThread_) MainThreadQueue::post(std::move(event));
    else event();
}

std::string HouseAdService::asset(const std::string& relative) {
    return settings.assetsFolder.empty() ? assetPath(relative) : settings.assetsFolder + "/" + relative;
}

void HouseAdService::Awake() {
    if (!claimInstance()) return;
    // The counter outlives the services, so each one that claims the instance gets a new number,
    // starting at 1, and a late picture can be matched to the service that asked.
    static int services = 0;
    serviceId_ = ++services;
}

void HouseAdService::OnDestroy() {
    // The card's canvas survives scene loads, so it would stay behind if it were not destroyed
    // here.
    if (GameObject* card = card_.get()) GameObject::Destroy(card);
    releaseInstance();
}

void HouseAdService::Initialize(std::function<void()> onComplete) {
    try {
        creatives_ = loadAdCreatives(asset(settings.creativesFile));
        creativesError_.clear();
    } catch (const std::exception& e) {
        creatives_.clear();
        creativesError_ = e.what();
        log::errorf("House adverts: {}", e.what());
    }
    // Set after a failed read too, so that Load() gets past its first check and reports the reason
    // kept in creativesError_.
    initialized_ = true;
    raise([done = std::move(onComplete)] {
        if (done) done();
    });
}

// Both formats draw on the same creatives; the format only chooses which turn counter moves. With
// 3 candidates, turn 4 takes index 1. When the player has everything on offer, the full list is
// used. The result points into creatives_ and is good only until the next Initialize(), so Load()
// copies it.
const AdCreative* HouseAdService::pick(AdFormat format) {
    std::vector<const AdCreative*> candidates;
    for (const AdCreative& c : creatives_)
        if (!isAvailable || isAvailable(c)) candidates.push_back(&c);
    if (personalised_ && playerHas) {
        std::vector<const AdCreative*> fresh;
        for (const AdCreative* c : candidates)
            if (!playerHas(*c)) fresh.push_back(c);
        if (!fresh.empty()) candidates = std::move(fresh);
    }
    if (candidates.empty()) return nullptr;
    std::size_t& turn = turn_[format];
    const AdCreative* chosen = candidates[turn % candidates.size()];
    ++turn;
    return chosen;
}

void HouseAdService::withArt(const AdCreative& c, std::function<void(std::shared_ptr<Texture>, std::string)> then) {
    auto it = art_.find(c.art);
    if (it != art_.end())
        if (auto texture = it->second.lock()) return then(texture, {});
    // The first caller for a picture starts the decoding and later ones only join the list, so one
    // file is not decoded twice at the same time.
    auto& waiting = decoding_[c.art];
    waiting.push_back(std::move(then));
    if (waiting.size() > 1) return;  // already being decoded
    // Decoded off the frame; the answer comes back on the main thread, to this service only.
    const std::string relative = c.art, path = asset(c.art);
    const int service = serviceId_;
    // If submit() throws, the waiting callers are answered now. An entry left in decoding_ would
    // make every later load of this picture join a list that nobody answers.
    try {
        WorkerPool::shared().submit([relative, path, service] {
            std::string error;
            std::shared_ptr<Texture> texture = Texture::LoadFromFile(path, &error);
            MainThreadQueue::post([relative, texture, error, service] {
                HouseAdService* s = instance();
                if (s && s->serviceId_ == service) s->artDecoded(relative, texture, error);
            });
        });
    } catch (const std::logic_error& e) {
        artDecoded(relative, nullptr, e.what());
    }
}

void HouseAdService::artDecoded(const std::string& art, std::shared_ptr<Texture> texture, const std::string& error) {
    // Kept only while an advert holds it, so at most the few adverts loaded stay in memory; a
    // picture that could not be read is tried again on the next load.
    if (texture) art_[art] = texture;
    // Taken out and erased before the callbacks run, since one of them may ask for the same
    // picture again and must start a new entry, not alter the list being walked.
    auto waiting = std::move(decoding_[art]);
    decoding_.erase(art);
    for (auto& then : waiting) then(texture, error);
}

void HouseAdService::Load(const std::string& unitId, LoadCallback onLoaded) {
    // Moves onLoaded away, so it may run only once; each use below returns straight after it.
    auto fail = [&](std::string message) {
        raise([done = std::move(onLoaded), message = std::move(message)] {
            if (done) done(nullptr, AdError{message});
        });
    };
    if (!initialized_) return fail("the advert service is not initialised");
    auto unit = settings.units.find(unitId);
    if (unit == settings.units.end()) return fail("unknown advert unit " + unitId);
    if (!creativesError_.empty()) return fail("no creatives: " + creativesError_);
    const AdCreative* creative = pick(unit->second);
    if (!creative) return fail("no advert to fill " + unitId);

    auto advert = std::make_shared<HouseAdvert>();
    advert->format_ = unit->second;
    advert->unitId_ = unitId;
    advert->creative_ = *creative;
    withArt(*creative, [advert, done = std::move(onLoaded)](std::shared_ptr<Texture> art, std::string error) {
        if (!art) {
            const std::string message = "creative " + advert->creative_.id + ": " + error;
            raise([done, message] {
                if (done) done(nullptr, AdError{message});
            });
            return;
        }
        // Set before the event, as CanShowAd() is false without a picture and the handler may show
        // the advert at once.
        advert->art_ = std::move(art);
        raise([done, advert] {
            if (done) done(advert, std::nullopt);
        });
    });
}

bool HouseAdService::show(const std::shared_ptr<HouseAdvert>& advert) {
    GameObject* card = card_.get();
    // The card is built for the first advert and reused after that; it is built again only if its
    // object has gone.
    if (!card) {
        card = &AdCard::Build();
        card_ = card->ref();
    }
    advert->shown_ = true;
    onScreen_ = advert;
    card->GetComponentInChildren<AdCard>(true)->present(advert);
    log::infof("House advert shown: {} ({})", advert->creative().id, advert->unitId());
    raise([advert] {
        if (advert->OnAdPaid) advert->OnAdPaid(AdValue{0, "house"});
    });
    return true;
}

void HouseAdService::closed(const std::shared_ptr<HouseAdvert>& advert) {
    // The comparison leaves the slot alone when it already belongs to another advert.
    if (onScreen_ == advert) onScreen_.reset();
}
