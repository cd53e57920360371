#pragma once
// "MatchMaking-sc": waiting for the second player, the exchange of teams and formations through
// the room, the 3-second pairing and the synchronised load of the match; after
// `fakeOpponentSearchTime` without anyone, the computer-played stand-in (when `useFakeOpponent`).
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "online/play/online_look.h"
#include "online/room_listener.h"
#include "platform/core/component.h"

namespace pf {
class AudioSource;
class Button;
class RawImage;
class Text;
}  // namespace pf

namespace pitchflick::online {

// The searching animation: the avatar strip scrolls while nobody is found, then stops on one.
class AvatarRandomizer : public pf::Component {
public:
    static inline AvatarRandomizer* instance = nullptr;
    static inline bool matchIsFound = false;
    int randomOffset = 1;
    float offset = 0;
    pf::RawImage* avatar = nullptr;
    pf::AudioSource* searchingSound = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

class MatchMakingManager : public pf::Component, public RoomListener {
public:
    static inline MatchMakingManager* instance = nullptr;
    float timePassedForSearch = 0;
    bool canLoadFakeBotAsPair = true;
    pf::Text* player_1_Name = nullptr;
    pf::Text* opponentName = nullptr;
    pf::Text* title = nullptr;
    pf::Text* roomCode = nullptr;
    look::PlayerCard player1, player2;
    pf::GameObject* progress = nullptr;  // the searching avatar and its caption
    pf::Button* friendBtn = nullptr;     // "btnFriend": shown while searching alone at random

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void updateRoomProp(bool isServer, int flag, int formation);
    pf::Routine loadGame(int flag, int formation);
    void LoadFakeBotAsPair();
    pf::Routine LoadGame();
    void cancel(const std::string& pressedName);
    // "Play a friend" during a random search: leaves the search and makes the private room.
    void playFriend();

    void onPlayerEnteredRoom(const RoomPlayer& player) override;
    void onPlayerLeftRoom(const RoomPlayer& player, bool disconnected) override;
    void onLeftRoom() override;
    void onJoinedRoom() override;
    void onCreateRoomFailed(const std::string& reason) override;

    nlohmann::json stateSnapshot() const;

private:
    void pairWith(const RoomPlayer& other, bool iAmGuest);
    void backToSearching();
    void lookForOlderRoom();
    void leaveForFriendRoom();

    float searchStartedAt_ = 0;
    float nextOlderRoomCheck_ = 0;
    bool paired_ = false, fake_ = false, leaving_ = false;
    bool makingFriendRoom_ = false, friendLeaveSent_ = false;
    int pairing_ = 0;  // bumped when a pairing is called off, so its load does not run
    std::string opponentNick_;
    bool listening_ = false;
};

void buildMatchMakingScene();

}  // namespace pitchflick::online
