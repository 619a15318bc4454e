/*
 * Looks a file up in the shared texture cache; a failed load leaves the slot untouched, so callers
 * can retry.
 */
#include "sprites/ImageSteps.h"

#include "engine/platform/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

eng::Texture* ResolveImage(const std::string& file, eng::Texture** slot) {
    eng::Texture* texture = eng::TextureCache::shared().addImage(file);
    if (texture && slot) {
        texture->retain();
        *slot = texture;
    }
    return texture;
}
