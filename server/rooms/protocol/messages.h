#pragma once
// The room service's wire vocabulary. Every ENet packet holds one msgpack array whose first
// element is one of these message types; channel 0 is reliable, channel 1 unreliable.
#include <cstdint>
#include <string_view>

namespace pitchflick::rooms {

// Raised when the shape of messages changes; a client of another protocol is turned away.
inline constexpr int64_t kProtocolVersion = 2;  // 2: seats kept after a drop, restored rooms, moves to older rooms

inline constexpr uint8_t kReliableChannel = 0;
inline constexpr uint8_t kUnreliableChannel = 1;
inline constexpr std::size_t kChannelCount = 2;

inline constexpr uint16_t kDefaultPort = 17760;
inline constexpr uint16_t kDefaultHttpPort = 17761;

// Client to server.
enum class Request : uint8_t {
    Hello = 1,           // [1, protocol, gameVersion, nickname]
    SetPlayerProps = 2,  // [2, actor (0 = me), {key: value}]
    JoinRandom = 3,      // [3]
    CreateRoom = 4,      // [4, isPrivate]
    JoinByCode = 5,      // [5, code]
    LeaveRoom = 6,       // [6]
    SetRoomProps = 7,    // [7, {key: value}]
    RaiseEvent = 8,      // [8, code, receivers, payload]
    LoadScene = 9,       // [9, sceneName]
    TimeRequest = 10,    // [10, clientTime]
    SetNickname = 11,    // [11, nickname]
    // Alone in a random room: move into an older open room of the same version, if there is one
    // (answered by Joined, or Failed when there is none).
    MoveToOlderRoom = 16,  // [16]
    // Back into a room after a lost connection: the seat's own secret, or for a room restored
    // by its master on a new service process, the room's secret.
    Rejoin = 12,         // [12, roomName, actor, memberSecret, roomSecret]
    // The master re-creates its room on a service that no longer has it; the other members
    // get seats kept for the grace period.
    RestoreRoom = 13,    // [13, roomName, isPrivate, {roomProps}, roomSecret, memberSecret, myActor,
                         //  [[actor, nick, {props}]...]]
};

// Server to client.
enum class Notice : uint8_t {
    Welcome = 101,             // [101, serverTime, instance]: instance names this run of the service
    PlayerPropsChanged = 102,  // [102, actor, {changes}]
    // ... then the secrets to come back with (never shown or logged), the grace in ms and the
    // actors whose seats are kept for them.
    Joined = 103,    // [103, roomName, isPrivate, myActor, masterActor, {roomProps}, [[actor, nick, {props}]...], scene,
                     //  memberSecret, roomSecret, rejoinGraceMs, [awayActor...]]
    Failed = 104,    // [104, requestType, reason]
    PlayerEntered = 105,    // [105, actor, nick, {props}]
    PlayerLeft = 106,       // [106, actor, disconnected]
    Left = 107,             // [107]
    RoomPropsChanged = 108, // [108, actor, {changes}]
    Event = 109,            // [109, senderActor, code, payload]
    LoadScene = 110,        // [110, sceneName]
    TimeReply = 111,        // [111, clientTime, serverTime]
    MasterChanged = 112,    // [112, masterActor]
    NicknameChanged = 113,  // [113, actor, nick]
    PlayerAway = 114,       // [114, actor, graceMs]: lost its connection; its seat is kept
    PlayerBack = 115,       // [115, actor, nick, {props}]: came back to its seat
};

enum class ReceiverGroup : uint8_t { Others = 0, All = 1, MasterClient = 2 };

// Sent as the ENet disconnect data, so the reason survives even when nothing else gets through.
enum class DisconnectReason : uint32_t {
    None = 0,
    ServerStopping = 1,
    MalformedMessage = 2,
    OversizedMessage = 3,
    Flooding = 4,
    Forged = 5,
    ProtocolMismatch = 6,
    HelloTimeout = 7,
    TooManyFromAddress = 8,
    Idle = 9,
    CodeGuessing = 10,
};
inline constexpr std::size_t kDisconnectReasonCount = 11;

inline std::string_view describe(DisconnectReason r) {
    switch (r) {
    case DisconnectReason::None: return "disconnected";
    case DisconnectReason::ServerStopping: return "the room service is stopping";
    case DisconnectReason::MalformedMessage: return "malformed message";
    case DisconnectReason::OversizedMessage: return "message too large";
    case DisconnectReason::Flooding: return "too many messages";
    case DisconnectReason::Forged: return "spoke for another player";
    case DisconnectReason::ProtocolMismatch: return "protocol version mismatch";
    case DisconnectReason::HelloTimeout: return "no hello in time";
    case DisconnectReason::TooManyFromAddress: return "too many connections from this address";
    case DisconnectReason::Idle: return "idle for too long";
    case DisconnectReason::CodeGuessing: return "too many wrong room codes";
    }
    return "unknown reason";
}

// Short names for logs and metrics labels.
inline std::string_view label(DisconnectReason r) {
    switch (r) {
    case DisconnectReason::None: return "none";
    case DisconnectReason::ServerStopping: return "stopping";
    case DisconnectReason::MalformedMessage: return "malformed";
    case DisconnectReason::OversizedMessage: return "oversized";
    case DisconnectReason::Flooding: return "flooding";
    case DisconnectReason::Forged: return "forged";
    case DisconnectReason::ProtocolMismatch: return "protocol";
    case DisconnectReason::HelloTimeout: return "hello_timeout";
    case DisconnectReason::TooManyFromAddress: return "address_cap";
    case DisconnectReason::Idle: return "idle";
    case DisconnectReason::CodeGuessing: return "code_guessing";
    }
    return "unknown";
}

// What a client sends with its own disconnect: it leaves for good, so no seat is kept for it. A
// lost link (or an older client) says 0.
inline constexpr uint32_t kGoodbyeData = 0x600D;

inline constexpr std::size_t kMaxNicknameBytes = 64;     // 12 characters, shaped Arabic included
inline constexpr std::size_t kMaxGameVersionBytes = 32;
inline constexpr std::size_t kMaxSceneNameBytes = 64;
inline constexpr std::size_t kRoomCodeLength = 6;
inline constexpr int64_t kMaxEventCode = 199;
// Rejoin secrets: 128 bits from the system's secure source, as hex.
inline constexpr std::size_t kSecretLength = 32;

}  // namespace pitchflick::rooms
