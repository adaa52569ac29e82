/*
 * Overload resolution on the pointer's type picks the release call, so a handle cannot reach the
 * wrong library's function. The full SDL, mixer and font headers are included here, which lets the
 * header manage with forward declarations.
 */
#include "platform/sdl_handles.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

namespace platform {

void SdlDeleter::operator()(SDL_Window* p) const {
    SDL_DestroyWindow(p);
}
// SDL also frees a renderer's remaining textures here, so their owners must let go first.
void SdlDeleter::operator()(SDL_Renderer* p) const {
    SDL_DestroyRenderer(p);
}
void SdlDeleter::operator()(SDL_Texture* p) const {
    SDL_DestroyTexture(p);
}
void SdlDeleter::operator()(SDL_Surface* p) const {
    SDL_FreeSurface(p);
}
void SdlDeleter::operator()(_TTF_Font* p) const {
    TTF_CloseFont(p);
}
void SdlDeleter::operator()(_Mix_Music* p) const {
    Mix_FreeMusic(p);
}
void SdlDeleter::operator()(Mix_Chunk* p) const {
    Mix_FreeChunk(p);
}
void SdlDeleter::operator()(_SDL_GameController* p) const {
    SDL_GameControllerClose(p);
}
void SdlDeleter::operator()(_SDL_Haptic* p) const {
    SDL_HapticClose(p);
}
void SdlDeleter::operator()(_SDL_Sensor* p) const {
    SDL_SensorClose(p);
}

}  // namespace platform
