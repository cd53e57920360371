#include "ads_analytics/ad_service.h"

#include "ads_analytics/ad_card.h"
#include "platform/core/game_object.h"
#include "platform/files/assets.h"
#include "platform/log/log.h"
#include "platform/render/texture.h"
#include "platform/threads/main_thread_queue.h"

using namespace pf;

bool HouseAdvert::CanShowAd() const {
    HouseAdService* service = HouseAdService::instance();
    return !shown_ && !destroyed_ && art_ && service && !service->onScreen();
}

void HouseAdvert::Show(std::function<void(const AdReward&)> onUserEarnedReward) {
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

void HouseAdvert::Destroy() {
    destroyed_ = true;
    art_.reset();
}

void HouseAdService::SetRaiseAdEventsOnMainThread(bool onMainThread) { raiseOnMainThread_ = onMainThread; }

void HouseAdService::raise(std::function<void()> event) {
    if (raiseOnMainThread_) MainThreadQueue::post(std::move(event));
    else event();
}

std::string HouseAdService::asset(const std::string& relative) {
    return settings.assetsFolder.empty() ? assetPath(relative) : settings.assetsFolder + "/" + relative;
}

void HouseAdService::Awake() { claimInstance(); }

void HouseAdService::OnDestroy() {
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
    initialized_ = true;
    raise([done = std::move(onComplete)] {
        if (done) done();
    });
}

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

std::shared_ptr<Texture> HouseAdService::artFor(const AdCreative& c, std::string* error) {
    auto it = art_.find(c.art);
    if (it != art_.end()) return it->second;
    auto texture = Texture::LoadFromFile(asset(c.art), error);
    // A picture that cannot be read is tried again on the next load, not remembered as missing.
    if (texture) art_[c.art] = texture;
    return texture;
}

void HouseAdService::Load(const std::string& unitId, LoadCallback onLoaded) {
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
    std::string error;
    auto art = artFor(*creative, &error);
    if (!art) return fail("creative " + creative->id + ": " + error);

    auto advert = std::make_shared<HouseAdvert>();
    advert->format_ = unit->second;
    advert->unitId_ = unitId;
    advert->creative_ = *creative;
    advert->art_ = std::move(art);
    raise([done = std::move(onLoaded), advert] {
        if (done) done(advert, std::nullopt);
    });
}

bool HouseAdService::show(const std::shared_ptr<HouseAdvert>& advert) {
    GameObject* card = card_.get();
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
    if (onScreen_ == advert) onScreen_.reset();
}
