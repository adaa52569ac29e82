/*
 * Gives each handle type a move-only owner built from std::unique_ptr and one shared deleter.
 * Destroying or resetting an owner releases its handle, and unique_ptr skips the deleter when the
 * pointer is null.
 */
#pragma once
// RAII owners for SDL and libplist handles. Every handle in the project lives in one of these.

#include <memory>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
// The underscored names are the struct tags behind the libraries' typedefs; declaring these keeps
// SDL headers out of including files.
struct _TTF_Font;
struct _Mix_Music;
struct Mix_Chunk;
struct _SDL_GameController;
struct _SDL_Haptic;
struct _SDL_Sensor;

namespace platform {

// Holds no state, so owners need no deleter argument. A new handle type needs an overload here as
// well as an alias.
struct SdlDeleter {
    void operator()(SDL_Window* p) const;
    void operator()(SDL_Renderer* p) const;
    void operator()(SDL_Texture* p) const;
    void operator()(SDL_Surface* p) const;
    void operator()(_TTF_Font* p) const;
    void operator()(_Mix_Music* p) const;
    void operator()(Mix_Chunk* p) const;
    void operator()(_SDL_GameController* p) const;
    void operator()(_SDL_Haptic* p) const;
    void operator()(_SDL_Sensor* p) const;
};

using WindowPtr = std::unique_ptr<SDL_Window, SdlDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter>;
using FontPtr = std::unique_ptr<_TTF_Font, SdlDeleter>;
using MusicPtr = std::unique_ptr<_Mix_Music, SdlDeleter>;
using ChunkPtr = std::unique_ptr<Mix_Chunk, SdlDeleter>;
using GameControllerPtr = std::unique_ptr<_SDL_GameController, SdlDeleter>;
using HapticPtr = std::unique_ptr<_SDL_Haptic, SdlDeleter>;
using SensorPtr = std::unique_ptr<_SDL_Sensor, SdlDeleter>;

}  // namespace platform
