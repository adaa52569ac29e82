#pragma once
// The scores waiting to be sent to the world board: their run files, in the folder
// "world-queue" of the Documents folder, oldest first. A score waits here while it cannot be
// sent (no network, the server down) and leaves once the server answered it, accepted or
// refused; it is on the local board all along. The queue is bounded: past kMaxWaiting runs,
// the oldest waiting one is let go (said on standard error). Each file is written whole or
// not at all, under the folder's lock, and only inside the Documents folder.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class world_queue {
public:
    /// At most this many runs wait (a few hundred KB at most).
    static constexpr std::size_t kMaxWaiting = 20;
    /// The largest run file sent: what the server takes.
    static constexpr std::size_t kMaxRunBytes = 64u << 10;

    /// Over the given Documents folder (empty: nothing is kept, nothing waits).
    explicit world_queue(std::filesystem::path documents);

    const std::filesystem::path& folder() const { return folder_; }

    /// Puts a run file at the end of the queue. False when it could not be written (said on
    /// standard error) or is too big to be sent.
    bool add(const std::vector<std::uint8_t>& run);
    /// The waiting runs' files, oldest first.
    std::vector<std::filesystem::path> waiting() const;
    /// A waiting run's bytes, or nullopt when it is gone or unreadable.
    std::optional<std::string> read(const std::filesystem::path& file) const;
    /// Takes a run off the queue (the server answered it).
    void remove(const std::filesystem::path& file) const;

private:
    std::filesystem::path folder_;
};
