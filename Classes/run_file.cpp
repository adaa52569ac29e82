// The run file's bytes: a short plain header, then the run itself deflated (the layout is in
// docs/run-format.md). Tilt readings are most of a run: the arrow keys' easing is written as
// "eased toward this target for n steps", a device's rounded readings as small differences,
// anything else as the float itself.

#include "run_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/compression.h"
#include "platform/tilt.h"

namespace {

// Four characters and no terminator, so sizeof kMagic is 4 both when encodeRun writes it and when
// decodeRun compares and skips it.
constexpr std::uint8_t kMagic[4] = {'V', 'R', 'U', 'N'};
// The largest deflated payload a reader inflates.
constexpr std::size_t kMaxPayloadBytes = 16u << 20;
// One limit for both directions: Writer::text cuts at it and Reader::text refuses above it, so a
// long name comes back shortened instead of making the run unreadable.
constexpr std::size_t kMaxTextBytes = 4096;
constexpr float kScreenWidth = 320;
constexpr float kScreenHeight = 480;
// A touch coordinate that is a whole number of sixteenths of a point is written as one.
constexpr float kTouchUnits = 16;

// Tilt record tags.
enum TiltTag : std::uint8_t { kTiltRaw = 0, kTiltEase = 1, kTiltSteps = 2 };
// The arrow keys' targets, by their number in an ease record.
constexpr float kEaseTargets[3] = {-platform::kKeyTilt, 0.0f, platform::kKeyTilt};

// Compares bit patterns, not values: 0 and -0 differ here although == calls them equal, and a NaN
// matches itself. A replay must get back the exact float that was recorded.
bool sameBits(float a, float b) {
    return platform::floatBits(a) == platform::floatBits(b);
}

// --- writing ----------------------------------------------------------------------------------

class Writer {
public:
    void byte(std::uint8_t b) { out.push_back(b); }
    // Seven bits a byte, lowest first, with the top bit set on each byte but the last. 300 (0x12c)
    // goes out as 0xac 0x02: the low seven bits 0x2c with the flag, then 300 >> 7 = 2.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<std::uint8_t>(v));
    }
    // Zigzag: the sign moves to the lowest bit so that small negative numbers stay short. 0, -1,
    // 1, -2 become 0, 1, 2, 3. The shift left is done unsigned because shifting a large signed
    // value could overflow.
    void signedVarint(std::int64_t v) {
        varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    // The float's bits, lowest byte first whatever the machine's byte order; Reader::f32 puts them
    // together the same way.
    void f32(float f) {
        const std::uint32_t bits = platform::floatBits(f);
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void text(const std::string& s) {
        const std::size_t n = std::min(s.size(), kMaxTextBytes);
        varint(n);
        out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    std::vector<std::uint8_t> out;
};

// The reading as a whole number of quanta, when it is one (a device's rounded reading).
std::optional<std::int32_t> quanta(float x) {
    // The signbit test turns away -0, whose sign a whole number would lose; such a reading goes
    // out as an ease or a raw record. The bound of 16 gives at most 16 * 2048 = 32768 quanta, the
    // range readTilts accepts.
    if (!std::isfinite(x) || std::fabs(x) > 16.0f || std::signbit(x) != (x < 0))
        return std::nullopt;
    // Multiplying by a power of two is exact here, so the floor test below sees the true value:
    // 0.25 gives 512 and passes. The way back multiplies by platform::kTiltQuantum, which must be
    // 1/2048 for the same bits to return.
    const float units = x * 2048.0f;
    if (units != std::floor(units))
        return std::nullopt;
    return static_cast<std::int32_t>(units);
}

// The arrow-key target that eases `from` into `to` in one step, if any.
std::optional<std::uint8_t> easeTarget(float from, float to) {
    // The easing is recomputed and must match to the last bit, because the reader recreates the
    // reading with the same function. A change to platform::easeKeyTilt would therefore change
    // what existing files decode to.
    for (std::uint8_t t = 0; t < 3; ++t)
        if (sameBits(platform::easeKeyTilt(from, kEaseTargets[t]), to))
            return t;
    return std::nullopt;
}

// Cuts the readings into records greedily, trying ease, then quanta, then raw. Steps must rise
// strictly: each record stores its distance from the step after the last one written, and a
// repeated or earlier step would wrap to a huge distance, which the reader refuses. The variables
// current, next and lastQuanta must move exactly as their namesakes in readTilts do.
void writeTilts(Writer& w, const std::vector<RunTilt>& tilts) {
    // Records go to a buffer of their own because their count comes first in the file and is known
    // after the loop.
    Writer records;
    std::size_t count = 0;
    std::uint32_t next = 0;  // the step after the last one written
    float current = 0;
    std::int32_t lastQuanta = 0;
    std::size_t i = 0;
    while (i < tilts.size()) {
        const RunTilt& first = tilts[i];
        records.varint(first.step - next);
        ++count;
        // A run of one step after another that the keys' easing explains.
        if (const auto target = easeTarget(current, first.x)) {
            std::size_t j = i;
            float value = current;
            // The first pass succeeds, since easeTarget has just matched this reading from the
            // same start, so j ends past i and the outer loop advances. Each further reading must
            // follow one step later and ease from the one before it toward the same target.
            while (j < tilts.size() && tilts[j].step == first.step + (j - i) &&
                   sameBits(platform::easeKeyTilt(value, kEaseTargets[*target]), tilts[j].x)) {
                value = tilts[j].x;
                ++j;
            }
            records.byte(kTiltEase);
            records.byte(*target);
            records.varint(j - i);
            current = value;
            next = tilts[j - 1].step + 1;
            i = j;
            continue;
        }
        // A run of rounded readings, one step after another.
        if (quanta(first.x)) {
            std::size_t j = i;
            while (j < tilts.size() && tilts[j].step == first.step + (j - i) && quanta(tilts[j].x))
                ++j;
            records.byte(kTiltSteps);
            records.varint(j - i);
            for (std::size_t k = i; k < j; ++k) {
                const std::int32_t q = *quanta(tilts[k].x);
                // Differences run on from the last quanta record, even across ease and raw
                // records, which leave lastQuanta alone. Readings of 512, 514 and 513 quanta at
                // the start are written as 512, 2, -1.
                records.signedVarint(std::int64_t(q) - lastQuanta);
                lastQuanta = q;
            }
            current = tilts[j - 1].x;
            next = tilts[j - 1].step + 1;
            i = j;
            continue;
        }
        records.byte(kTiltRaw);
        records.f32(first.x);
        current = first.x;
        next = first.step + 1;
        ++i;
    }
    w.varint(count);
    w.out.insert(w.out.end(), records.out.begin(), records.out.end());
}

// An even number is twice the count of sixteenths; the odd number 1 announces a raw float. 12.5 is
// 200 sixteenths and is written as 400. Negative values, -0, NaN and anything finer than a
// sixteenth take the raw form.
void writeCoordinate(Writer& w, float v) {
    const float units = v * kTouchUnits;
    if (v >= 0 && v <= 65536 && units == std::floor(units) && !std::signbit(v)) {
        w.varint(static_cast<std::uint64_t>(units) * 2);
        return;
    }
    w.varint(1);
    w.f32(v);
}

void writeEvents(Writer& w, const std::vector<RunEvent>& events) {
    w.varint(events.size());
    std::uint32_t last = 0;
    for (const RunEvent& e : events) {
        // Counted from the last event's own step, not the one after it as with tilts, since
        // several events may share a step; the distance is then 0. Events must be in step order.
        w.varint(e.step - last);
        last = e.step;
        // The enumerators' numbers are the file's bytes, so renumbering a kind or a phase would
        // change the meaning of existing files.
        w.byte(static_cast<std::uint8_t>(e.kind));
        switch (e.kind) {
            case RunEvent::Kind::Touch:
                w.byte(static_cast<std::uint8_t>(e.phase));
                writeCoordinate(w, e.x);
                writeCoordinate(w, e.y);
                break;
            case RunEvent::Kind::Key:
                w.varint(e.key);
                break;
            default:
                break;
        }
    }
}

// --- reading ----------------------------------------------------------------------------------

struct Damaged {
    std::string why;
};

// Reads what Writer writes, from bytes it does not own and which must outlive it. Any read past
// the end throws Damaged, so callers need no length checks of their own.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool atEnd() const { return at_ == bytes_.size(); }
    std::size_t position() const { return at_; }
    std::uint8_t byte() {
        if (at_ >= bytes_.size())
            throw Damaged{"it ends early"};
        return bytes_[at_++];
    }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        // Ten bytes at most, with shifts 0 to 63; if the tenth still asks for another, the number
        // is refused.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            v |= std::uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80))
                return v;
        }
        throw Damaged{"a number in it is too long"};
    }
    std::uint32_t varint32(const char* what) {
        const std::uint64_t v = varint();
        if (v > 0xffffffffu)
            throw Damaged{std::string(what) + " is out of range"};
        return static_cast<std::uint32_t>(v);
    }
    std::int64_t signedVarint() {
        const std::uint64_t v = varint();
        // Undoes the zigzag: 3 gives 1 ^ -1 = -2, and 4 gives 2 ^ 0 = 2.
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    float f32() {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= std::uint32_t(byte()) << (8 * i);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    std::string text(const char* what) {
        const std::uint64_t n = varint();
        // Compared with the bytes left instead of adding n to at_, which could wrap for a huge n.
        // at_ never passes the size, so the subtraction cannot go below zero.
        if (n > kMaxTextBytes || n > bytes_.size() - at_)
            throw Damaged{std::string(what) + " is too long"};
        std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), n);
        at_ += n;
        return s;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Patterns must take doubles (%.0f, %g), so callers convert their integers first. Text beyond 159
// characters is cut.
std::string formatted(const char* pattern, double a, double b = 0) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, pattern, a, b);
    return buffer;
}

// A step of an input: it must lie inside the race, before the end its outcome states.
std::uint32_t stepInside(std::uint64_t step, const RunOutcome& outcome) {
    // Steps count from 0, so a race of 100 steps takes inputs at 0 to 99, and one of 0 steps takes
    // none.
    if (step >= outcome.steps) {
        throw Damaged{
            formatted("its inputs go on past its end (an input at step %.0f, but the race "
                      "ended after %.0f steps)",
                      double(step), double(outcome.steps))};
    }
    return static_cast<std::uint32_t>(step);
}

// A step some steps after another, held below any step a run can have (so no sum wraps).
std::uint64_t later(std::uint64_t step, std::uint64_t delta) {
    // A distance over the limit becomes 432001, which stepInside refuses because no accepted
    // outcome has more than 432000 steps.
    return delta > kMaxRunSteps ? std::uint64_t(kMaxRunSteps) + 1 : step + delta;
}

// Rebuilds one reading per step from the records. Needs run.outcome.steps filled in first, as
// stepInside checks against it. Steps rise strictly, so the list can't outgrow the race's length
// however few bytes describe it.
void readTilts(Reader& r, Run& run) {
    const std::uint64_t records = r.varint();
    std::uint64_t next = 0;
    float current = 0;
    std::int64_t lastQuanta = 0;
    auto add = [&](std::uint64_t step, float x) {
        // A raw record can hold any 32 bits, NaN and infinity included.
        if (!std::isfinite(x))
            throw Damaged{"a tilt reading in it is not a number"};
        run.tilts.push_back({stepInside(step, run.outcome), x});
        current = x;
        next = step + 1;
    };
    // The count is not trusted for reserving memory: each record consumes bytes, so an inflated
    // count runs into the end of the data and throws.
    for (std::uint64_t i = 0; i < records; ++i) {
        const std::uint64_t step = stepInside(later(next, r.varint()), run.outcome);
        switch (r.byte()) {
            case kTiltRaw:
                add(step, r.f32());
                break;
            case kTiltEase: {
                const std::uint8_t target = r.byte();
                if (target > 2)
                    throw Damaged{"a tilt record in it is of an unknown kind"};
                const std::uint64_t n = r.varint();
                if (n == 0 || n > kMaxRunSteps)
                    throw Damaged{"a tilt record in it is out of range"};
                stepInside(step + n - 1, run.outcome);  // the whole stretch, before any work
                // add moves current on, so each step eases from the reading before it, as the
                // writer did.
                for (std::uint64_t k = 0; k < n; ++k)
                    add(step + k, platform::easeKeyTilt(current, kEaseTargets[target]));
                break;
            }
            case kTiltSteps: {
                const std::uint64_t n = r.varint();
                if (n == 0 || n > kMaxRunSteps)
                    throw Damaged{"a tilt record in it is out of range"};
                stepInside(step + n - 1, run.outcome);
                for (std::uint64_t k = 0; k < n; ++k) {
                    lastQuanta += r.signedVarint();
                    if (lastQuanta < -32768 || lastQuanta > 32768)
                        throw Damaged{"a tilt reading in it is out of range"};
                    add(step + k, float(lastQuanta) * platform::kTiltQuantum);
                }
                break;
            }
            default:
                throw Damaged{"a tilt record in it is of an unknown kind"};
        }
    }
}

float readCoordinate(Reader& r) {
    const std::uint64_t c = r.varint();
    if (c == 1)
        return r.f32();
    // Odd numbers other than 1 have no meaning. The upper bound matches the writer's limit of
    // 65536 points.
    if (c % 2 != 0 || c / 2 > 65536 * std::uint64_t(kTouchUnits))
        throw Damaged{"a touch in it is out of range"};
    const std::uint64_t units = c / 2;  // whole: c is even
    return float(units) / kTouchUnits;
}

void readEvents(Reader& r, Run& run) {
    const std::uint64_t count = r.varint();
    std::uint64_t step = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        step = later(step, r.varint());
        RunEvent e;
        e.step = stepInside(step, run.outcome);
        const std::uint8_t kind = r.byte();
        // Checked before the cast, and relies on ZeroStep being the last kind; a kind added after
        // it must move this bound. The phase check below leans on Cancelled in the same way.
        if (kind > static_cast<std::uint8_t>(RunEvent::Kind::ZeroStep))
            throw Damaged{"an input in it is of an unknown kind"};
        e.kind = static_cast<RunEvent::Kind>(kind);
        if (e.kind == RunEvent::Kind::Touch) {
            const std::uint8_t phase = r.byte();
            if (phase > static_cast<std::uint8_t>(RunEvent::Phase::Cancelled))
                throw Damaged{"a touch in it has an unknown phase"};
            e.phase = static_cast<RunEvent::Phase>(phase);
            e.x = readCoordinate(r);
            e.y = readCoordinate(r);
            // Written as a negated "inside" test so that a NaN from a raw coordinate is refused
            // too. The edges themselves, 320 and 480, are allowed.
            if (!(e.x >= 0 && e.x <= kScreenWidth && e.y >= 0 && e.y <= kScreenHeight)) {
                throw Damaged{formatted("it has a touch at (%g, %g), outside the 320 x 480 screen",
                                        e.x, e.y)};
            }
        } else if (e.kind == RunEvent::Kind::Key) {
            const std::uint64_t key = r.varint();
            if (key > 255)
                throw Damaged{"a key in it is out of range"};
            e.key = static_cast<std::uint8_t>(key);
        }
        run.events.push_back(e);
    }
}

// Reads the fields in the very order encodeRun writes them; nothing in the bytes names a field, so
// both must change together.
Run readPayload(Reader& r) {
    Run run;
    run.simulationVersion = r.varint32("its race version");
    run.seed = r.varint32("its seed");
    run.carColour = r.text("its car colour");
    if (run.carColour != "red" && run.carColour != "green" && run.carColour != "yellow")
        throw Damaged{"its car colour \"" + run.carColour + "\" is none of the game's"};
    run.playedAt = r.signedVarint();
    const std::uint64_t end = r.varint();
    if (end > static_cast<std::uint64_t>(RaceEnd::EmptyTank))
        throw Damaged{"it ends in a way the game does not know"};
    run.outcome.end = static_cast<RaceEnd>(end);
    const std::int64_t score = r.signedVarint();
    if (score < INT32_MIN || score > INT32_MAX)
        throw Damaged{"its score is out of range"};
    run.outcome.score = static_cast<std::int32_t>(score);
    const std::uint64_t steps = r.varint();
    // Checked before the inputs are read, because this limit is what bounds the tilt stretches.
    if (steps > kMaxRunSteps) {
        throw Damaged{
            formatted("it is longer than two hours of game time (%.0f steps of 1/60 s; "
                      "at most %.0f)",
                      double(steps), double(kMaxRunSteps))};
    }
    run.outcome.steps = static_cast<std::uint32_t>(steps);
    run.name = r.text("its name");
    readTilts(r, run);
    readEvents(r, run);
    if (!r.atEnd())
        throw Damaged{"something follows its end"};
    return run;
}

}  // namespace

// The header stays uncompressed so that a reader can check the format and size before inflating.
// The version written is kRunFormatVersion, whatever run.formatVersion says. Values aren't checked
// here: a run that breaks decodeRun's limits is written but won't read back.
std::vector<std::uint8_t> encodeRun(const Run& run) {
    Writer payload;
    payload.varint(run.simulationVersion);
    payload.varint(run.seed);
    payload.text(run.carColour);
    payload.signedVarint(run.playedAt);
    payload.varint(static_cast<std::uint8_t>(run.outcome.end));
    payload.signedVarint(run.outcome.score);
    payload.varint(run.outcome.steps);
    payload.text(run.name);
    writeTilts(payload, run.tilts);
    writeEvents(payload, run.events);

    Writer file;
    file.out.assign(std::begin(kMagic), std::end(kMagic));
    file.varint(kRunFormatVersion);
    file.varint(payload.out.size());
    const std::vector<std::uint8_t> packed = platform::compressBytes(payload.out);
    file.out.insert(file.out.end(), packed.begin(), packed.end());
    return file.out;
}

DecodedRun decodeRun(std::span<const std::uint8_t> bytes) {
    DecodedRun result;
    // Moves the result out, so each use must return at once.
    auto refuse = [&result](std::string why) {
        result.error = std::move(why);
        return std::move(result);
    };
    if (bytes.size() > kMaxRunFileBytes)
        return refuse("This is not a run file: it is far too large for one.");
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return refuse("This is not a run file.");
    Reader header(bytes.subspan(sizeof kMagic));
    // The header is read inside the try as well, since a file cut off after the magic makes Reader
    // throw.
    try {
        const std::uint64_t version = header.varint();
        if (version > kRunFormatVersion) {
            return refuse(
                formatted("This run was saved by a newer version of the game (run format "
                          "%.0f; this one reads format %.0f and older).",
                          double(version), double(kRunFormatVersion)));
        }
        if (version == 0)
            return refuse("This run is of an unknown format (0).");
        const std::uint64_t size = header.varint();
        if (size > kMaxPayloadBytes)
            return refuse("This run is damaged: it says it is larger than any run can be.");
        // position() counts from after the magic. With version 1 in one byte and a size of 300 in
        // two, the packed data starts at 4 + 3 = 7.
        const std::size_t at = sizeof kMagic + header.position();
        std::string why;
        auto payload = platform::decompressBytes(bytes.subspan(at), size, &why);
        if (!payload)
            return refuse("This run is damaged: " + why + ".");
        Reader r(*payload);
        result.run = readPayload(r);
        result.run->formatVersion = static_cast<std::uint32_t>(version);
    } catch (const Damaged& damaged) {
        // Keeps the rule that a result with an error holds no run.
        result.run.reset();
        return refuse("This run is damaged: " + damaged.why + ".");
    }
    return result;
}

std::string runPlayableHere(const Run& run) {
    // Needs an exact match, so runs from older race versions are refused as well as newer ones.
    if (run.simulationVersion == kSimulationVersion)
        return {};
    return formatted(
        "This run was recorded by another version of the race (race version %.0f; "
        "this game plays version %.0f), so it cannot be played here.",
        double(run.simulationVersion), double(kSimulationVersion));
}
