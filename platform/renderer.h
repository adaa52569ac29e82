#pragma once
// The drawing seam between the engine/views and SDL's 2D renderer.
// All coordinates are logical points with the origin at the top left, y down; the Display
// scales them to the window. Textures may hold more pixels than their point size (text is
// rasterised at the display's pixel scale so it stays crisp), and a picture loaded from a file
// draws from a sharper copy of itself ("name@2x.png", "name@4x.png" beside "name.png") when the
// output has more pixels a point.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/glow.h"
#include "platform/occlusion.h"
#include "platform/sdl_handles.h"
#include "platform/software_shapes.h"

namespace platform {

/// An SDL texture, owned. Its pixels never change after creation. A texture loaded from a PNG
/// file also stands for that picture's sharper variants: the renderer loads the one it needs
/// on first need, and callers keep working in this texture's own pixels.
class Texture : public std::enable_shared_from_this<Texture> {
public:
    Texture(TexturePtr texture, int pixelWidth, int pixelHeight, float pointWidth,
            float pointHeight);

    SDL_Texture* sdl() const { return texture_.get(); }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    /// Size in points (pixels divided by the scale the texture was made at).
    Size pointSize() const { return {pointWidth_, pointHeight_}; }
    /// A process-unique number, stable for the texture's life (used by draw recordings).
    std::uint32_t id() const { return id_; }
    /// Every pixel fully opaque: drawn normally at full opacity it hides what lies beneath.
    bool opaque() const { return opaque_; }

private:
    friend class Renderer;

    /// A sharper copy of the same picture, k pixels for each of this texture's pixels.
    struct Variant {
        int scale = 0;
        std::shared_ptr<Texture> texture;  // null: the file is missing or does not fit
    };

    TexturePtr texture_;
    int pixelWidth_;
    int pixelHeight_;
    float pointWidth_;
    float pointHeight_;
    std::uint32_t id_;
    bool opaque_ = false;
    std::string file_;                       // the PNG it was loaded from; empty: no variants
    mutable std::vector<Variant> variants_;  // the ones asked for so far (tried once each)
};

enum class BlendMode { Alpha, Additive };

/// One textured quad as the renderer drew it; what a draw recorder receives.
struct DrawCall {
    std::uint32_t textureId = 0;
    SDL_Texture* texture = nullptr;  // what SDL_RenderCopyF is given (benchmarks replay it)
    Rect source;                     // in texture pixels
    Rect destination;                // in points, y down
    Color4B tint;
    BlendMode blend = BlendMode::Alpha;
    bool clippedOut = false;  // the clip leaves nothing of it: SDL is not called
};

/// Draws into the display's SDL renderer. Not owning: the Display owns the SDL_Renderer.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* renderer, float pixelScale);

    SDL_Renderer* sdl() const { return renderer_; }
    /// Pixels per point of the current output (1 headless, 2 in the default window).
    float pixelScale() const { return pixelScale_; }
    void setPixelScale(float scale) { pixelScale_ = scale; }

    /// Loads a PNG (or any SDL_image format). Returns null when the file is missing or
    /// cannot be decoded; never throws. For "name.png", drawing at a pixel scale above 1 uses
    /// "name@2x.png" (up to x2) or "name@4x.png" (above x2) when that file is there and is
    /// exactly that many times the size, else the next smaller variant, else the picture itself.
    /// Where "name.png" is missing but "name@2x.png" is there, that one is the picture, of half
    /// its pixels in points (the page ships only the x2 files).
    std::shared_ptr<Texture> loadTexture(const std::string& path);
    /// The variant scale that drawing at pixelScale asks for: 1, 2 or 4.
    static int variantScaleFor(float pixelScale);
    /// Makes a texture of an RGBA32 pixel buffer (w*h*4 bytes), pointSize given in points.
    std::shared_ptr<Texture> createTexture(const std::uint32_t* rgba, int w, int h, Size pointSize);
    /// Copies the surface's pixels into a texture; the caller keeps (and frees) the surface.
    std::shared_ptr<Texture> createTexture(SDL_Surface* surface, Size pointSize);

    /// Loads now, rather than on its first draw, the variant of t that drawing at the current
    /// pixel scale uses (a frame that first shows a picture then pays nothing for it).
    void prepare(const Texture& t) { variantOf(t); }

    void clear(Color4B colour);
    /// Draws the source rectangle (texture pixels) of a texture into dest (points), from its
    /// sharpest variant that the pixel scale asks for.
    void drawTexture(const Texture& texture, const Rect& source, const Rect& dest,
                     Color4B tint = {}, BlendMode blend = BlendMode::Alpha);
    void fillRect(const Rect& rect, Color4B colour);
    void fillRoundedRect(const Rect& rect, float radius, Color4B colour);
    void strokeRect(const Rect& rect, float width, Color4B colour);
    /// A line of the given width just inside the rounded rectangle's edge.
    void strokeRoundedRect(const Rect& rect, float radius, float width, Color4B colour);
    /// Soft additive lights (platform/glow.h), centres and diameters in points. On a software
    /// target they are summed and added by hand, for a small cost per pixel of the burst; on
    /// any other each is an additive copy of a disc picture, which a GPU blends for nothing.
    void drawGlows(std::vector<Glow> glows);
    /// The surface the SDL renderer draws into, when it is a software one drawing into a
    /// surface we own (the headless display); null otherwise.
    void setSoftwareTarget(SDL_Surface* surface) { softwareTarget_ = surface; }
    SDL_Surface* softwareTarget() const { return softwareTarget_; }

    /// Carries out every draw queued so far, so the target's pixels show them (before reading
    /// them back, as a screenshot does, or presenting them).
    void flush();

    /// Clipping nests: the new clip is the intersection with the current one.
    void pushClip(const Rect& rect);
    void popClip();

    /// How many filled shapes were drawn by hand so far, rather than by SDL (on a software
    /// target, shapes drawn again: platform/software_shapes.h).
    std::size_t shapesFilledByHand() const { return shapes_.filledByHand(); }
    /// How many draws were left out so far because a later opaque picture hid them.
    std::size_t hiddenDrawCount() const { return hiddenDrawCount_; }

    /// While set, every drawTexture call is also reported here, when it is made (benchmarks
    /// replay them), hidden ones too.
    void setRecorder(std::function<void(const DrawCall&)> recorder);

private:
    /// The picture of the file itself, as it is.
    std::shared_ptr<Texture> loadTexture1x(const std::string& path);
    /// A picture, or a burst of lights summed by hand, waiting in the batch. Draws are held
    /// back until something else is drawn (or the frame is read or shown); those a later
    /// opaque picture hides entirely are then left out, and bursts next to each other are
    /// summed in one pass.
    struct QueuedDraw {
        std::shared_ptr<const Texture> texture;  // the variant drawn from; null: lights
        Rect source;                             // in its pixels
        Rect destination;                        // in points
        Color4B tint;
        BlendMode blend = BlendMode::Alpha;
        std::vector<Glow> glows;  // in the target's pixels
        PixelRect clip;           // of the lights, in the target's pixels
    };
    /// Hands the batch to SDL (and the lights to the target), without what is hidden in it.
    void submitQueued();
    void copy(const QueuedDraw& c);
    void composeLights(std::vector<Glow>& glows, const PixelRect& clip);
    void applyClip();
    /// A filled shape: `issue(colour)` makes the SDL calls; on a software target the shapes
    /// drawn again are drawn by hand, as SDL would.
    void fillShape(ShapeKind kind, const Rect& rect, float radius, Color4B colour,
                   const std::function<void(Color4B)>& issue);
    /// The texture to draw for t at the current pixel scale (t itself, or a loaded variant).
    const Texture& variantOf(const Texture& t);

    SDL_Renderer* renderer_;
    float pixelScale_;
    SDL_Surface* softwareTarget_ = nullptr;
    SoftwareShapes shapes_;
    std::shared_ptr<Texture> glowDisc_;  // made on first use
    std::vector<Rect> clips_;
    std::vector<QueuedDraw> queued_;
    std::size_t hiddenDrawCount_ = 0;
    bool clippedOut_ = false;  // the current clip is empty: nothing draws
    std::function<void(const DrawCall&)> recorder_;
    // The modulation last set on the texture with this id, so drawing the same texture again
    // (the common case: a sheet of sprites) does not touch SDL's state at all.
    std::uint32_t lastTextureId_ = 0;
    Color4B lastTint_;
    BlendMode lastBlend_ = BlendMode::Alpha;
};

}  // namespace platform
