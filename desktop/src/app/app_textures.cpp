// app_textures.cpp: figure images as OpenGL textures. Only OpenGL 1.1 calls,
// which every GL library exports, so no function loader is needed here.
#include <GL/gl.h>

#include <cstdint>

#include "app/app.h"

#ifndef GL_CLAMP_TO_EDGE
#define GL_CLAMP_TO_EDGE 0x812F
#endif

namespace qd::desktop {

namespace {

class GlTextureStore final : public TextureStore {
 public:
  ImTextureID create(std::string_view /*name*/, const FigureImage& image) override {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0) return nullptr;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);  // rows are width * 4 bytes
    // Straight alpha, as the backend blends it (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(image.width),
                 static_cast<GLsizei>(image.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture));
  }

  void release(ImTextureID id) override {
    const GLuint texture = static_cast<GLuint>(reinterpret_cast<intptr_t>(id));
    if (texture != 0) glDeleteTextures(1, &texture);
  }
};

}  // namespace

std::unique_ptr<TextureStore> app_gl_texture_store() { return std::make_unique<GlTextureStore>(); }

}  // namespace qd::desktop
