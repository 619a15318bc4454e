#include "sprites/ImageSteps.h"

#include "engine/platform/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

void ShowNextImage(eng::Sprite* sprite, int& image, const std::string* files, int count) {
    if (image > count - 1) image = 0;
    if (eng::Texture* texture = eng::TextureCache::shared().addImage(files[image])) {
        sprite->setTexture(texture);
        sprite->setTextureRect(
            eng::Rect(0.0f, 0.0f, float(texture->pixelsWide()), float(texture->pixelsHigh())));
    }
    ++image;
}
