/*
 * Ties a backend picture's lifetime to the Texture object that adopts it.
 */
#include "engine/platform/Texture.h"

namespace eng {

Texture::~Texture() {
    // With a null deleter the handle is left alone; a null handle never reaches the deleter.
    if (m_pDestroy && m_pHandle) {
        m_pDestroy(m_pHandle);
    }
}

Texture* Texture::adopt(void* handle, int width, int height, void (*destroy)(void*)) {
    auto* texture = new Texture();
    texture->m_pHandle = handle;
    texture->m_nWidth = width;
    texture->m_nHeight = height;
    texture->m_pDestroy = destroy;
    return texture;
}

} // namespace eng
