#pragma once
// The stadium chooser of a match set-up screen: browses the whole catalogue, shows a padlock on
// stadiums not owned, and hands out the last owned one seen.
#include <vector>

#include "store/stadiums_manager.h"
#include "store/store_chooser.h"

class StadiumSelector : public StoreChooser {
public:
    // A copy of the catalogue as it was when the chooser started.
    std::vector<Stadium> stadiums;
    int selectedStadiumIndex = 0;  // last owned entry shown
    int currentStadiumIndex = 0;   // entry on display

    // The chooser of the loaded screen, if it has one.
    static StadiumSelector* active() { return active_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowStadium(int index);
    void NextStadium() { ShowStadium(currentStadiumIndex + 1); }
    void PreviousStadium() { ShowStadium(currentStadiumIndex - 1); }
    // Out of range: the first entry; an empty list: none.
    const Stadium* GetSelectedStadium() const;
    void SetFavStadium();

private:
    static inline StadiumSelector* active_ = nullptr;
};
