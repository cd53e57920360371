#pragma once
// Scenes are builder functions registered under the names the game uses.
#include <functional>
#include <string>
#include <vector>

namespace pf {

using SceneBuilder = std::function<void()>;

class SceneManager {
public:
    static void Register(const std::string& name, SceneBuilder builder);
    static bool Exists(const std::string& name);
    static std::vector<std::string> RegisteredScenes();
    // Takes effect at the end of the frame; an unknown name logs an error and changes nothing.
    static void LoadScene(const std::string& name);
    static const std::string& ActiveSceneName();
    // The scene a LoadScene of this frame asked for; empty when none is waiting.
    static const std::string& PendingSceneName();
    // True once every component created by the last load has run Start.
    static bool ActiveSceneStarted();
};

}  // namespace pf
