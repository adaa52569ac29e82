// Any bytes as a sprite-frame atlas: loading never crashes, a rejected atlas adds nothing,
// every frame it adds is a non-empty rectangle that a sprite can draw, and a bad atlas never
// disturbs the frames loaded before it.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "platform/display.h"
#include "platform/plist.h"

namespace {

namespace fs = std::filesystem;

void require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "atlas fuzzer: %s\n", what);
        std::abort();
    }
}

/// The headless display and a resources folder holding the start-light sheets (and a hostile
/// picture), made once.
struct World {
    std::unique_ptr<platform::Display> display;
    fs::path resources;
    std::unique_ptr<engine::TextureCache> textures;

    World() {
        std::string pattern = (fs::temp_directory_path() / "vantrel-atlas-fuzz-XXXXXX").string();
        require(mkdtemp(pattern.data()) != nullptr, "no temporary folder");
        resources = pattern;
        for (const char* name : {"hstart1.png", "hstart2.png", "hstart3.png", "hstart1.plist"})
            fs::copy_file(fs::path(VANTREL_TEST_RESOURCES) / name, resources / name);
        // A picture an atlas may name whose header claims 30000 x 30000 pixels.
        fs::copy_file(fs::path(VANTREL_FUZZ_FIXTURES) / "huge_bitmap.png",
                      resources / "huge_bitmap.png");
        platform::DisplayOptions options;
        options.headless = true;
        options.vsync = false;
        std::string error;
        display = platform::Display::open(options, &error);
        require(display != nullptr, "no headless display");
        textures = std::make_unique<engine::TextureCache>(display->renderer(), resources);
    }
};

World& world() {
    static World w;
    return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    World& w = world();
    engine::SpriteFrameCache frames(*w.textures);
    // A good atlas first: a bad one after it must leave its frames alone.
    require(frames.addSpriteFramesWithFile("hstart1.plist"), "the real atlas does not load");
    const std::size_t before = frames.count();
    const auto kept = frames.spriteFrameByName("fstart3.png");
    require(kept && kept->texture, "the real atlas lacks fstart3.png");
    const platform::Rect keptRect = kept->rect;

    {
        std::ofstream out(w.resources / "fuzz.plist", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const bool loaded = frames.addSpriteFramesWithFile("fuzz.plist");
    if (!loaded)
        require(frames.count() == before, "a rejected atlas added frames");

    // Every frame the input names that is in the cache now is drawable.
    const auto root =
        platform::parsePlist(std::string_view(reinterpret_cast<const char*>(data), size));
    std::size_t named = 0;
    if (loaded && root && root->find("frames")) {
        platform::Renderer& renderer = w.display->renderer();
        for (const auto& [name, entry] : root->find("frames")->dict) {
            (void)entry;
            ++named;
            const auto frame = frames.spriteFrameByName(name);
            if (!frame)
                continue;
            require(frame->rect.size.width > 0 && frame->rect.size.height > 0, "an empty frame");
            require(frame->rect.origin.x >= 0 && frame->rect.origin.y >= 0, "a frame left of 0");
            if (frame->texture)
                renderer.drawTexture(*frame->texture, frame->rect, frame->rect);
        }
    }
    require(frames.count() <= before + named, "more frames than the atlas lists");
    // The earlier atlas's frame is the same unless the new atlas names it again.
    const auto after = frames.spriteFrameByName("fstart3.png");
    require(after != nullptr, "a bad atlas dropped an earlier frame");
    if (after == kept)
        require(after->rect.origin.x == keptRect.origin.x &&
                    after->rect.size.width == keptRect.size.width,
                "an earlier frame changed");
    // Images an atlas names are loaded once and kept: drop them so the run stays small.
    w.textures->removeUnusedTextures();
    return 0;
}
