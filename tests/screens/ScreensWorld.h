#pragma once
// GameWorld on the menus: where the controls are, which picture a sprite shows, which screen runs.

#include <string>
#include <vector>

#include "engine/platform/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "tests/support/GameWorld.h"

class ScreensWorld : public GameWorld {
protected:
    // A layout point (320 x 480) in design units, computed here rather than by the game.
    static eng::Point L(float x, float y) { return {x * 1.5f, y * 5.0f / 3.0f}; }

    // The layer of the running scene, if it is a T.
    template <class T> static T* Top() {
        eng::Scene* scene = Running();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<T*>(scene->children().front());
    }
    // The layer of the scene waiting to take over, if it is a T.
    template <class T> static T* Pending() {
        eng::Scene* scene = eng::Director::shared().pendingScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<T*>(scene->children().front());
    }

    // True when the sprite draws the picture of that file.
    static bool Shows(const eng::Sprite* sprite, const std::string& file) {
        const eng::Texture* texture = eng::TextureCache::shared().find(file);
        return sprite && texture && sprite->texture() == texture;
    }

    // Names of the analytics events sent so far, in order.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const std::string& line : JavaCalls("event")) {
            const std::string key = "\"name\":\"";
            const size_t      at = line.find(key);
            if (at == std::string::npos) continue;
            const size_t from = at + key.size();
            names.push_back(line.substr(from, line.find('"', from) - from));
        }
        return names;
    }
    // Every event of a screen carries (name, 0, "", true).
    bool EventSentPlainly(const std::string& name) const {
        const std::string tail = "\"name\":\"" + name + "\",\"value\":0,\"data\":\"\",\"flag\":true}";
        for (const std::string& line : JavaCalls("event"))
            if (line.find(tail) != std::string::npos) return true;
        return false;
    }

    // Audio calls of one kind ("playMusic", "stopMusic", ...) since the journal was cleared.
    static std::vector<std::string> Music(const std::string& op) {
        std::vector<std::string> files;
        for (const eng::AudioCall& call : eng::Audio::shared().journal())
            if (call.op == op) files.push_back(call.file);
        return files;
    }
    static void ClearAudio() { eng::Audio::shared().clearJournal(); }

    static constexpr const char* CLICK = "sound/btn_click.mp3";
    static constexpr const char* MENU_MUSIC = "sound/menu_music.mp3";
};
