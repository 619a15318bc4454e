#include "sprites/ImageSteps.h"

#include "engine/platform/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

void ShowNextImage(eng::Sprite* sprite, int& image, const std::string* files, int count,
                   eng::Texture** textures) {
    if (image > count - 1) image = 0;
    eng::Texture* texture = textures ? textures[image] : nullptr;
    if (!texture) {
        texture = eng::TextureCache::shared().addImage(files[image]);
        if (texture && textures) {
            texture->retain();
            textures[image] = texture;
        }
    }
    if (texture) {
        sprite->setTexture(texture);
        sprite->setTextureRect(
            eng::Rect(0.0f, 0.0f, float(texture->pixelsWide()), float(texture->pixelsHigh())));
    }
    ++image;
}
