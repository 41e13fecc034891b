/*
 * Draws textures, sprites, lines and rectangles through fixed-function OpenGL entry points held in
 * a table of function pointers. The constructor fills that table and sets the blending, texturing
 * and array state that later calls count on, so a draw that changes part of it puts it back before
 * returning. Sprites, lines and fills become vertices in one shared buffer, FVertices, which
 * DrawVertices hands to GL as client arrays and counts as one draw call. Lines and fills take
 * their colour from the last SetColor, while each sprite brings its own tint.
 */
#include "KitOpenGL.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

#include "Errors.h"

// The entry points the kit uses, typed after the system header's declarations.
struct TKitGLFunctions {
// One list serves twice: with TARN_GL_FIELD it declares the pointers, with TARN_GL_RESOLVE it
// loads them, so a name added here gets both. glBlendFuncSeparate is kept apart, typed by the
// pointer typedef of glext.h.
#define TARN_GL_FUNCTIONS(X)                                                                                 \
  X(glGenTextures) X(glDeleteTextures) X(glBindTexture) X(glTexImage2D) X(glTexParameteri) X(glTexEnvi)     \
  X(glPixelStorei) X(glEnable) X(glDisable) X(glBlendFunc) X(glEnableClientState) X(glDisableClientState)  \
  X(glVertexPointer) X(glTexCoordPointer) X(glColorPointer) X(glDrawArrays) X(glColor4f) X(glScissor)       \
  X(glViewport) X(glMatrixMode) X(glLoadIdentity) X(glOrtho) X(glClearColor) X(glClearDepth) X(glClear)     \
  X(glReadPixels) X(glFinish) X(glGetString)
#define TARN_GL_FIELD(name) decltype(&::name) name = nullptr;
  TARN_GL_FUNCTIONS(TARN_GL_FIELD)
#undef TARN_GL_FIELD
  PFNGLBLENDFUNCSEPARATEPROC glBlendFuncSeparate = nullptr;
};

namespace {
// F is deduced from the field, so the resolver's generic pointer is cast to that entry point's own
// signature. A null result throws out of the constructor, so a finished context holds no null
// entry.
template <class F>
void Resolve(const TKitGLResolver& resolve, const char* name, F& function) {
  function = reinterpret_cast<F>(resolve(name));
  if (!function) throw Exception(std::string("OpenGL function ") + name + " not available");
}
}  // namespace

TKitOpenGLContext::TKitOpenGLContext(const TKitGLResolver& resolve) : FGL(std::make_unique<TKitGLFunctions>()) {
  TKitGLFunctions& gl = *FGL;
#define TARN_GL_RESOLVE(name) Resolve(resolve, #name, gl.name);
  TARN_GL_FUNCTIONS(TARN_GL_RESOLVE)
#undef TARN_GL_RESOLVE
  Resolve(resolve, "glBlendFuncSeparate", gl.glBlendFuncSeparate);

  // Without depth testing quads land in draw order, without culling their winding does not matter,
  // and without lighting the vertex colours are used as given.
  gl.glDisable(GL_DEPTH_TEST);
  gl.glDisable(GL_CULL_FACE);
  gl.glDisable(GL_LIGHTING);
  gl.glEnable(GL_BLEND);
  // Colour blends as usual; alpha accumulates coverage, so a picture read back over a transparent
  // background keeps the alpha of what was drawn on it.
  gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Multiplies texel by vertex colour, which is how a tint takes effect: a texel of 1.0 under a
  // tint of 0.5 gives 0.5.
  gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // Rows of four-byte pixels are a multiple of 4 long at any width, so GL and QImage agree on
  // where each row starts, for upload and for reading back.
  gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Every vertex has a position and a colour, so these two arrays stay on; DrawVertices switches
  // the texture coordinate array per draw.
  gl.glEnableClientState(GL_VERTEX_ARRAY);
  gl.glEnableClientState(GL_COLOR_ARRAY);
}

// Defined here, where TKitGLFunctions is complete, because unique_ptr needs the full type to
// delete it.
TKitOpenGLContext::~TKitOpenGLContext() = default;

uint32_t TKitOpenGLContext::CreateTexture(const QImage& pixels) {
  const TKitGLFunctions& gl = *FGL;
  // Fixes the byte order to R, G, B, A with straight alpha, as the GL_RGBA upload and the
  // GL_SRC_ALPHA blend factor expect.
  const QImage rgba = pixels.convertToFormat(QImage::Format_RGBA8888);
  GLuint name = 0;
  gl.glGenTextures(1, &name);
  gl.glBindTexture(GL_TEXTURE_2D, name);
  // Pixel art: every texel lands on whole pixels, never blurred.
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  // Coordinates outside 0..1 take the edge texel instead of wrapping round to the opposite side.
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba.width(), rgba.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  rgba.constBits());
  return name;
}

void TKitOpenGLContext::DeleteTexture(uint32_t handle) {
  const GLuint name = handle;
  FGL->glDeleteTextures(1, &name);
}

void TKitOpenGLContext::DrawVertices(unsigned mode, bool textured) {
  const TKitGLFunctions& gl = *FGL;
  const TVertex* v = FVertices.data();
  // The stride is a whole TVertex, so GL steps over the interleaved fields. The pointers lead into
  // FVertices and are read during glDrawArrays, so the vector must not change in between; callers
  // see to it that it holds at least one vertex.
  gl.glVertexPointer(2, GL_FLOAT, sizeof(TVertex), &v->X);
  gl.glColorPointer(4, GL_FLOAT, sizeof(TVertex), &v->R);
  if (textured) {
    gl.glEnable(GL_TEXTURE_2D);
    gl.glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glTexCoordPointer(2, GL_FLOAT, sizeof(TVertex), &v->U);
  }
  gl.glDrawArrays(mode, 0, GLsizei(FVertices.size()));
  if (textured) {
    // Switched off again so that the next line or fill does not sample the texture that is still
    // bound.
    gl.glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.glDisable(GL_TEXTURE_2D);
  }
  CountDrawCall();
}

void TKitOpenGLContext::DrawSprites(uint32_t texture, std::span<const TKitSprite> sprites, bool opaque) {
  if (sprites.empty()) return;
  FVertices.clear();
  for (const TKitSprite& s : sprites) {
    const TKitQuad& q = s.Quad;
    const TKitColor& c = s.Tint;
    // The corners go round the quad from the top-left; GL_QUADS takes them in this order, and a
    // zigzag would fold the shape over itself.
    FVertices.push_back({q.X0, q.Y0, q.U0, q.V0, c.R, c.G, c.B, c.A});
    FVertices.push_back({q.X1, q.Y0, q.U1, q.V0, c.R, c.G, c.B, c.A});
    FVertices.push_back({q.X1, q.Y1, q.U1, q.V1, c.R, c.G, c.B, c.A});
    FVertices.push_back({q.X0, q.Y1, q.U0, q.V1, c.R, c.G, c.B, c.A});
  }
  FGL->glBindTexture(GL_TEXTURE_2D, texture);
  // Unblended, a software rasterizer need not read what lies beneath (a tenth of a frame of tiles).
  if (opaque) FGL->glDisable(GL_BLEND);
  DrawVertices(GL_QUADS, true);
  if (opaque) FGL->glEnable(GL_BLEND);
}

// FColor is what DrawLines and FillRect copy into their vertices, since GL takes colours from the
// array while that is enabled.
void TKitOpenGLContext::SetColor(const TKitColor& color) {
  FColor = color;
  FGL->glColor4f(color.R, color.G, color.B, color.A);
}

void TKitOpenGLContext::DrawLines(std::span<const TKitLine> lines) {
  if (lines.empty()) return;
  const TKitColor& c = FColor;
  // A horizontal or vertical line is the one-pixel-wide rectangle from its start up to its end: polygon
  // rasterisation samples pixel centres, so it covers the same pixels wherever the viewport lies
  // (line rasterisation at pixel centres flips with rounding). Other lines run through pixel centres.
  FVertices.clear();
  for (const TKitLine& l : lines) {
    // This pass takes the horizontal and vertical lines, points included, and the second pass
    // skips exactly those, so each line is drawn once. Within one call the slanted lines therefore
    // land on top.
    if (l.X0 != l.X1 && l.Y0 != l.Y1) continue;
    // A line from (2, 5) to (6, 5) becomes the rectangle (2, 5) to (6, 6), covering pixels 2 to 5
    // and leaving out the larger end. A point at (3, 4) grows by 1 both ways and fills one pixel.
    const float x0 = std::min(l.X0, l.X1), x1 = l.X0 == l.X1 ? x0 + 1 : std::max(l.X0, l.X1);
    const float y0 = std::min(l.Y0, l.Y1), y1 = l.Y0 == l.Y1 ? y0 + 1 : std::max(l.Y0, l.Y1);
    FVertices.push_back({x0, y0, 0, 0, c.R, c.G, c.B, c.A});
    FVertices.push_back({x1, y0, 0, 0, c.R, c.G, c.B, c.A});
    FVertices.push_back({x1, y1, 0, 0, c.R, c.G, c.B, c.A});
    FVertices.push_back({x0, y1, 0, 0, c.R, c.G, c.B, c.A});
  }
  if (!FVertices.empty()) DrawVertices(GL_QUADS, false);
  FVertices.clear();
  for (const TKitLine& l : lines) {
    if (l.X0 == l.X1 || l.Y0 == l.Y1) continue;
    FVertices.push_back({l.X0 + 0.5f, l.Y0 + 0.5f, 0, 0, c.R, c.G, c.B, c.A});
    FVertices.push_back({l.X1 + 0.5f, l.Y1 + 0.5f, 0, 0, c.R, c.G, c.B, c.A});
  }
  if (!FVertices.empty()) DrawVertices(GL_LINES, false);
}

void TKitOpenGLContext::FillRect(float x0, float y0, float x1, float y1) {
  const TKitColor& c = FColor;
  FVertices.clear();
  FVertices.push_back({x0, y0, 0, 0, c.R, c.G, c.B, c.A});
  FVertices.push_back({x1, y0, 0, 0, c.R, c.G, c.B, c.A});
  FVertices.push_back({x1, y1, 0, 0, c.R, c.G, c.B, c.A});
  FVertices.push_back({x0, y1, 0, 0, c.R, c.G, c.B, c.A});
  DrawVertices(GL_QUADS, false);
}

void TKitOpenGLContext::SetViewport(int deviceWidth, int deviceHeight, float logicalWidth, float logicalHeight) {
  const TKitGLFunctions& gl = *FGL;
  gl.glViewport(0, 0, deviceWidth, deviceHeight);
  gl.glMatrixMode(GL_PROJECTION);
  gl.glLoadIdentity();
  // Giving the height as bottom and 0 as top is what turns y downwards.
  gl.glOrtho(0, logicalWidth, logicalHeight, 0, -1, 1);
  gl.glMatrixMode(GL_MODELVIEW);
  gl.glLoadIdentity();
}

void TKitOpenGLContext::SetScissor(bool enabled, const TKitRect& deviceRect) {
  if (!enabled) {
    FGL->glDisable(GL_SCISSOR_TEST);
    return;
  }
  FGL->glEnable(GL_SCISSOR_TEST);
  // glScissor counts from the lower-left corner in device pixels and bypasses the projection, so
  // the rectangle must arrive in those units.
  FGL->glScissor(deviceRect.X, deviceRect.Y, deviceRect.Width, deviceRect.Height);
}

void TKitOpenGLContext::Clear(const TKitColor& color) {
  FGL->glClearColor(color.R, color.G, color.B, color.A);
  FGL->glClearDepth(1.0);
  // The scissor limits glClear but the viewport does not, so pixels outside a set scissor keep
  // their content.
  FGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void TKitOpenGLContext::Finish() const { FGL->glFinish(); }

QImage TKitOpenGLContext::ReadPixels(int deviceWidth, int deviceHeight) const {
  QImage image(deviceWidth, deviceHeight, QImage::Format_RGBA8888_Premultiplied);
  // A size QImage cannot allocate gives a null image, which has no buffer for GL to write into.
  if (image.isNull()) return image;
  FGL->glFinish();
  FGL->glReadPixels(0, 0, deviceWidth, deviceHeight, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
  // GL's rows run bottom-up.
  return image.mirrored(false, true);
}

std::string TKitOpenGLContext::Description() const {
  const auto text = [this](GLenum name) {
    // glGetString gives null on an error, and a std::string must not be built from null.
    const GLubyte* value = FGL->glGetString(name);
    return value ? std::string(reinterpret_cast<const char*>(value)) : std::string("?");
  };
  return text(GL_VENDOR) + " / " + text(GL_RENDERER) + " / " + text(GL_VERSION);
}
