// Parsing and checking one level file. The JSON is read by our own document builder over the
// parser's event interface, so that a key given twice and absurd nesting are faults instead of
// silent overwrites or deep recursion; the document is then checked field by field, collecting
// every fault rather than stopping at the first.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "content/count_text.h"
#include "content/level_file.h"
#include "content/level_ground.h"
#include "content/level_text_hints.h"
#include "platform/core/printable.h"

namespace skewer::content {
namespace {

using nlohmann::json;

constexpr size_t kMaxFileBytes = size_t{1} << 20;  // level files are a few kilobytes
constexpr size_t kMaxDepth = 32;                   // a valid level nests four deep
constexpr size_t kMaxShownBytes = 40;              // of a string value quoted in a message
constexpr size_t kMaxDetailBytes = 300;            // of the parser's own message

constexpr size_t kMaxPathPoints = 1000;
constexpr size_t kMaxPlatforms = 1000;
constexpr size_t kMaxNpcs = 300;
constexpr size_t kMaxMarkers = 100;

// The spear's growth per body; the first spelling of the key is still read.
constexpr const char* kScaleGrowthKey = "incrementInScaleOnPickup";
constexpr const char* kScaleGrowthOldKey = "incrementInScaleOnPikcup";

constexpr double kMinPathLength = 1;  // units, along the control polygon

// ---- Field paths and value descriptions -----------------------------------------------------

// Cuts `text` to at most `bytes` bytes without splitting a UTF-8 sequence.
std::string Cut(std::string_view text, size_t bytes) {
    if (text.size() <= bytes) return std::string(text);
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end)) + "...";
}

// Quotes a string as JSON does (escapes included), shortened, so it stays on one line.
std::string Quoted(std::string_view text) {
    return json(Cut(text, kMaxShownBytes)).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool IsPlainKey(std::string_view key) {
    if (key.empty()) return false;
    for (char c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

// "parent.key", or parent["odd key"] when the key is not a plain word.
std::string Member(std::string_view parent, std::string_view key) {
    // A long key is cut like a quoted value, so a fault line stays a line.
    if (!IsPlainKey(key) || key.size() > kMaxShownBytes)
        return fmt::format("{}[{}]", parent, Quoted(key));
    if (parent.empty()) return std::string(key);
    return fmt::format("{}.{}", parent, key);
}

std::string Element(std::string_view parent, size_t index) {
    return fmt::format("{}[{}]", parent, index);
}

// Names what a value is, for "expected ..., found ..." messages.
std::string Describe(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return v.get<bool>() ? "true" : "false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "the number " + v.dump();
        case json::value_t::string:
            return "the string " + Quoted(v.get_ref<const std::string&>());
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "an unknown value";
    }
}

// ---- The document builder -------------------------------------------------------------------

struct BuildFault {
    std::string field;
    std::string reason;
};

// Builds the document from the parser's events, as the library's own builder does, and also
// reports keys given twice in one object and stops at absurd nesting.
class DocumentBuilder {
  public:
    explicit DocumentBuilder(json& root) : root_(root) {}

    bool null() { return Add(json(nullptr)); }
    bool boolean(bool v) { return Add(json(v)); }
    bool number_integer(json::number_integer_t v) { return Add(json(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return Add(json(v)); }
    bool number_float(json::number_float_t v, const json::string_t&) { return Add(json(v)); }
    bool string(json::string_t& v) { return Add(json(std::move(v))); }
    bool binary(json::binary_t&) { return Add(json(nullptr)); }  // never in JSON text

    bool start_object(size_t) { return Open(json::object()); }
    bool start_array(size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(json::string_t& key) {
        Frame& top = frames_.back();
        if (top.value->contains(key)) {
            faults.push_back({Member(top.field, key), "given twice in one object"});
        }
        top.key = key;
        slot_ = &(*top.value)[key];
        return true;
    }

    bool parse_error(size_t position, const std::string& token, const json::exception& e) {
        constexpr int kNumberOverflow = 406;  // the library's id for a number past double range
        if (e.id == kNumberOverflow) {
            faults.push_back({ChildField(), fmt::format("not a finite number ({} is too large)",
                                                        Cut(token, kMaxShownBytes))});
        } else {
            parseError = e.what();
            parseErrorOffset = position;
        }
        return false;
    }

    std::vector<BuildFault> faults;  // keys given twice, numbers too large
    std::string parseError;          // the parser's message on broken JSON
    size_t parseErrorOffset = 0;     // bytes read when the parser gave up
    std::string tooDeepField;        // set when nesting went past kMaxDepth

  private:
    struct Frame {
        json* value;
        std::string field;
        std::string key;  // the object's current key
    };

    std::string ChildField() const {
        if (frames_.empty()) return {};
        const Frame& top = frames_.back();
        return top.value->is_array() ? Element(top.field, top.value->size())
                                     : Member(top.field, top.key);
    }

    // Puts a value where the parser is: the root, the end of an array, or the current key.
    // Pointers into the document stay valid: a container only grows while no child is open.
    json* Place(json&& v) {
        if (frames_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json& parent = *frames_.back().value;
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        *slot_ = std::move(v);
        return slot_;
    }

    bool Add(json&& v) {
        Place(std::move(v));
        return true;
    }

    bool Open(json&& container) {
        std::string field = ChildField();
        if (frames_.size() >= kMaxDepth) {
            tooDeepField = field;
            return false;
        }
        json* placed = Place(std::move(container));
        frames_.push_back({placed, std::move(field), {}});
        return true;
    }

    bool Close() {
        frames_.pop_back();
        return true;
    }

    json& root_;
    json* slot_ = nullptr;
    std::vector<Frame> frames_;
};

// ---- Field checks ---------------------------------------------------------------------------

// Allowed values of a number, from min to max. Both ends are checked on the value the game
// uses, a float: a number such as 1e-320 is more than 0 as a double but 0 as a float.
struct Range {
    float min;
    float max;
};

constexpr float kWorldLimit = 10000;  // units from the origin
constexpr Range kCoordinate{-kWorldLimit, kWorldLimit};
// A box of no size holds nothing up: each side is at least a centimetre.
constexpr Range kBoxSize{0.01f, kWorldLimit};
// The hero must get somewhere: at the slowest a path of 300 units takes 10 minutes.
constexpr Range kPathSpeed{0.5f, 100};
constexpr Range kNpcSpeed{0, 50};
constexpr Range kDetection{0, 100};
constexpr Range kFacing{-360, 360};
constexpr Range kClampX{0, 20};
constexpr Range kCaptureShift{-10, 10};
constexpr Range kStartOffset{0, 10};
constexpr Range kScaleGrowth{0, 1};
constexpr Range kCameraShift{-100, 100};

// Seconds the hero's run along the path may take at its speed: a level ends in this time at
// the latest (its end is the throw at the path's end).
constexpr double kMaxRunSeconds = 600;

std::string DescribeRange(Range r) {
    return fmt::format("from {} to {}", r.min, r.max);
}

// Checks a document against the level format and fills a LevelDesc; every fault goes to the
// list it was given, and checking goes on after each one.
class Checker {
  public:
    Checker(std::string_view file, std::vector<LevelFault>& faults)
        : file_(file), faults_(faults) {}

    void Fault(std::string field, std::string reason) {
        faults_.push_back({file_, std::move(field), std::move(reason)});
    }
    [[nodiscard]] size_t faultCount() const { return faults_.size(); }

    /// Checks that `v` is an object and reports every key that is not in `known`.
    bool Object(const json& v, const std::string& field, std::initializer_list<const char*> known) {
        if (!v.is_object()) {
            Fault(field, "expected an object, found " + Describe(v));
            return false;
        }
        for (const auto& [key, value] : v.items()) {
            bool isKnown = false;
            for (const char* k : known) isKnown = isKnown || key == k;
            if (isKnown) continue;
            std::string list;
            for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
            const std::string near = ClosestKey(key, known);
            Fault(Member(field, key),
                  near.empty()
                      ? "unknown key (known keys here: " + list + ")"
                      : fmt::format("unknown key: did you mean \"{}\"? (known keys here: {})", near,
                                    list));
        }
        return true;
    }

    /// Returns the member `key` of object `obj`, or null; a missing required member is a fault.
    const json* Find(const json& obj, const std::string& parent, const char* key, bool required) {
        const auto it = obj.find(key);
        if (it != obj.end()) return &*it;
        if (required) Fault(Member(parent, key), "required key is missing");
        return nullptr;
    }

    std::optional<float> Number(const json& v, const std::string& field, Range r) {
        const std::optional<double> x = Exact(v, field, r);
        return x ? std::optional<float>(static_cast<float>(*x)) : std::nullopt;
    }

    /// Reads a number in `r` as the file gives it, in double precision.
    std::optional<double> Exact(const json& v, const std::string& field, Range r) {
        if (!v.is_number()) {
            Fault(field, "expected a number, found " + Describe(v));
            return std::nullopt;
        }
        const double x = v.get<double>();
        // Out of the float range, the value is checked as it is (it is out of every range).
        const float f = std::abs(x) <= std::numeric_limits<float>::max()
                            ? static_cast<float>(x)
                            : std::numeric_limits<float>::infinity();
        if (!(f >= r.min && f <= r.max)) {
            Fault(field, fmt::format("{} is out of range (must be {})", x, DescribeRange(r)));
            return std::nullopt;
        }
        return x;
    }

    std::optional<bool> Bool(const json& v, const std::string& field) {
        if (v.is_boolean()) return v.get<bool>();
        Fault(field, "expected true or false, found " + Describe(v));
        return std::nullopt;
    }

    /// Reads [x, y, z]; each component must lie in `r`.
    std::optional<Vec3> Vector(const json& v, const std::string& field, Range r) {
        return Vector(v, field, r, glm::dvec3(0));
    }

    /// Reads a position [x, y, z] within the world's coordinates, relative to the origin.
    std::optional<Vec3> Position(const json& v, const std::string& field) {
        return Vector(v, field, kCoordinate, origin_);
    }

    /// Makes the positions read from now on relative to `origin` (file coordinates).
    void SetOrigin(glm::dvec3 origin) { origin_ = origin; }
    [[nodiscard]] glm::dvec3 origin() const { return origin_; }

    /// Reads [x, y, z] as the file gives it, in double precision, or nothing (no fault: the
    /// reader that follows reports it).
    static std::optional<glm::dvec3> ExactVector(const json& v) {
        if (!v.is_array() || v.size() != 3) return std::nullopt;
        glm::dvec3 out{0};
        for (int i = 0; i < 3; ++i) {
            const json& c = v[static_cast<size_t>(i)];
            if (!c.is_number()) return std::nullopt;
            out[i] = c.get<double>();
        }
        return out;
    }

    /// Checks that `v` is an array of `min` to `max` entries.
    bool Array(const json& v, const std::string& field, size_t min, size_t max, Noun noun) {
        if (!v.is_array()) {
            Fault(field, fmt::format("expected an array of {}, found {}", noun.many, Describe(v)));
            return false;
        }
        if (v.size() < min) {
            Fault(field,
                  v.empty()
                      ? fmt::format("needs at least {}; the list is empty", Count(min, noun))
                      : fmt::format("needs at least {}, found {}", Count(min, noun), v.size()));
            return false;
        }
        if (v.size() > max) {
            Fault(field,
                  fmt::format("holds {}; at most {} are allowed", Count(v.size(), noun), max));
            return false;
        }
        return true;
    }

    // Member readers: a present member is checked and stored in `out`; an absent one leaves
    // `out` at its default (a fault when required).
    void ReadNumber(const json& obj, const std::string& parent, const char* key, Range r,
                    float& out, bool required = false) {
        if (const json* v = Find(obj, parent, key, required)) {
            if (auto x = Number(*v, Member(parent, key), r)) out = *x;
        }
    }
    void ReadNumber(const json& obj, const std::string& parent, const char* key, Range r,
                    std::optional<float>& out) {
        if (const json* v = Find(obj, parent, key, false)) out = Number(*v, Member(parent, key), r);
    }
    void ReadBool(const json& obj, const std::string& parent, const char* key, bool& out) {
        if (const json* v = Find(obj, parent, key, false)) {
            if (auto b = Bool(*v, Member(parent, key))) out = *b;
        }
    }
    void ReadVector(const json& obj, const std::string& parent, const char* key, Range r, Vec3& out,
                    bool required = false) {
        if (const json* v = Find(obj, parent, key, required)) {
            if (auto x = Vector(*v, Member(parent, key), r)) out = *x;
        }
    }

    void ReadPosition(const json& obj, const std::string& parent, const char* key, Vec3& out) {
        if (const json* v = Find(obj, parent, key, true)) {
            if (auto x = Position(*v, Member(parent, key))) out = *x;
        }
    }

    /// Reads an array of positions; only the valid ones are returned.
    std::vector<Vec3> Points(const json& v, const std::string& field, size_t min, size_t max,
                             Noun noun) {
        std::vector<Vec3> out;
        if (!Array(v, field, min, max, noun)) return out;
        for (size_t i = 0; i < v.size(); ++i) {
            if (auto p = Position(v[i], Element(field, i))) out.push_back(*p);
        }
        return out;
    }

  private:
    // Reads [x, y, z] in `r`, less `shift` (subtracted in double precision).
    std::optional<Vec3> Vector(const json& v, const std::string& field, Range r, glm::dvec3 shift) {
        if (!v.is_array()) {
            Fault(field, "expected [x, y, z] (an array of 3 numbers), found " + Describe(v));
            return std::nullopt;
        }
        if (v.size() != 3) {
            Fault(field, fmt::format("expected [x, y, z] (3 numbers), found {} items", v.size()));
            return std::nullopt;
        }
        Vec3 out{0};
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            const auto c = Exact(v[static_cast<size_t>(i)], Element(field, i), r);
            if (c) out[i] = static_cast<float>(*c - shift[i]);
            ok = ok && c.has_value();
        }
        return ok ? std::optional<Vec3>(out) : std::nullopt;
    }

    std::string file_;
    std::vector<LevelFault>& faults_;
    glm::dvec3 origin_{0};
};

// ---- The level format -----------------------------------------------------------------------

// Units along the control polygon (the curve through the points is about as long).
double PolygonLength(const std::vector<Vec3>& points) {
    double length = 0;
    for (size_t i = 1; i < points.size(); ++i) length += glm::distance(points[i - 1], points[i]);
    return length;
}

void CheckPathLength(Checker& c, const std::vector<Vec3>& points) {
    const double length = PolygonLength(points);
    if (length < kMinPathLength) {
        c.Fault("path.points", fmt::format("the path is only {:.3g} units long; it must be at "
                                           "least {} unit long",
                                           length, kMinPathLength));
    }
}

void ReadPath(Checker& c, const json& root, LevelDesc& desc) {
    const json* path = c.Find(root, "", "path", true);
    if (!path || !c.Object(*path, "path", {"points", "speed"})) return;
    const size_t before = c.faultCount();
    if (const json* points = c.Find(*path, "path", "points", true)) {
        // The level's own coordinates start at its first path point.
        if (points->is_array() && !points->empty()) {
            const auto first = Checker::ExactVector((*points)[0]);
            if (first && glm::all(glm::lessThanEqual(glm::abs(*first), glm::dvec3(kWorldLimit))))
                c.SetOrigin(*first);
        }
        desc.origin = c.origin();
        desc.pathPoints = c.Points(*points, "path.points", 2, kMaxPathPoints, {"point", "points"});
        if (c.faultCount() == before) CheckPathLength(c, desc.pathPoints);
    }
    c.ReadNumber(*path, "path", "speed", kPathSpeed, desc.pathSpeed, true);
    if (c.faultCount() == before) {
        const double length = PolygonLength(desc.pathPoints);
        const double seconds = length / desc.pathSpeed;
        if (seconds > kMaxRunSeconds)
            c.Fault("path.speed",
                    fmt::format("at {} units/s the path of {:.0f} units takes {:.0f} s; "
                                "a level's run takes at most {} s (raise the speed "
                                "or shorten the path)",
                                desc.pathSpeed, length, seconds, kMaxRunSeconds));
    }
}

// Returns true when every platform is valid (so NPC placement can be judged against them).
bool ReadPlatforms(Checker& c, const json& root, LevelDesc& desc) {
    const json* list = c.Find(root, "", "platforms", true);
    if (!list) return false;
    const size_t before = c.faultCount();
    if (!c.Array(*list, "platforms", 1, kMaxPlatforms, {"platform", "platforms"})) return false;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string field = Element("platforms", i);
        const json& entry = (*list)[i];
        if (!c.Object(entry, field, {"center", "size"})) continue;
        PlatformDesc p;
        c.ReadPosition(entry, field, "center", p.center);
        c.ReadVector(entry, field, "size", kBoxSize, p.size, true);
        desc.platforms.push_back(p);
    }
    return c.faultCount() == before;
}

// An NPC stands on a platform when its x, z lie within the platform's footprint and its feet
// are at the platform's top.
void CheckStanding(Checker& c, Vec3 feet, const std::vector<PlatformDesc>& platforms,
                   const std::string& field) {
    if (std::string why = WhyNotStanding(platforms, feet, c.origin()); !why.empty())
        c.Fault(field, "not on any platform (" + why + ")");
}

void ReadNpcs(Checker& c, const json& root, LevelDesc& desc, bool platformsValid) {
    const json* list = c.Find(root, "", "npcs", true);
    if (!list || !c.Array(*list, "npcs", 0, kMaxNpcs, {"NPC", "NPCs"})) return;
    for (size_t i = 0; i < list->size(); ++i) {
        const std::string field = Element("npcs", i);
        const json& entry = (*list)[i];
        if (!c.Object(entry, field,
                      {"position", "facing", "big", "detectionRadius", "runningSpeed"})) {
            continue;
        }
        NpcDesc npc;
        const size_t before = c.faultCount();
        c.ReadPosition(entry, field, "position", npc.position);
        const bool placed = c.faultCount() == before;
        c.ReadNumber(entry, field, "facing", kFacing, npc.facing);
        c.ReadBool(entry, field, "big", npc.big);
        c.ReadNumber(entry, field, "detectionRadius", kDetection, npc.detectionRadius);
        c.ReadNumber(entry, field, "runningSpeed", kNpcSpeed, npc.runningSpeed);
        if (placed && platformsValid) {
            CheckStanding(c, npc.position, desc.platforms, Member(field, "position"));
        }
        desc.npcs.push_back(npc);
    }
}

void ReadCamera(Checker& c, const json& cameras, const char* key, CameraOffsetDesc& out) {
    const json* camera = c.Find(cameras, "cameras", key, false);
    const std::string field = Member("cameras", key);
    if (!camera || !c.Object(*camera, field, {"offset", "lookOffset"})) return;
    c.ReadVector(*camera, field, "offset", kCameraShift, out.offset);
    c.ReadVector(*camera, field, "lookOffset", kCameraShift, out.lookOffset);
}

void ReadTuning(Checker& c, const json& root, LevelDesc& desc) {
    const json* player = c.Find(root, "", "player", false);
    if (player &&
        c.Object(*player, "player", {"clampX", "showSloMo", "offsetIncreaseOnNpcCapture"})) {
        c.ReadNumber(*player, "player", "clampX", kClampX, desc.clampX);
        c.ReadBool(*player, "player", "showSloMo", desc.showSloMo);
        c.ReadVector(*player, "player", "offsetIncreaseOnNpcCapture", kCaptureShift,
                     desc.offsetIncreaseOnNpcCapture);
    }
    const json* spear = c.Find(root, "", "spear", false);
    if (spear && c.Object(*spear, "spear", {"startOffset", kScaleGrowthKey, kScaleGrowthOldKey})) {
        c.ReadNumber(*spear, "spear", "startOffset", kStartOffset, desc.spearStartOffset);
        // The key's first spelling stays valid: stored files use it. Both at once is a fault.
        if (spear->contains(kScaleGrowthKey) && spear->contains(kScaleGrowthOldKey)) {
            c.Fault(Member("spear", kScaleGrowthOldKey),
                    fmt::format("the old spelling of {}, which is given too; keep one of them",
                                kScaleGrowthKey));
        } else {
            const char* key =
                spear->contains(kScaleGrowthOldKey) ? kScaleGrowthOldKey : kScaleGrowthKey;
            c.ReadVector(*spear, "spear", key, kScaleGrowth, desc.spearIncrementInScaleOnPikcup);
        }
    }
    const json* cameras = c.Find(root, "", "cameras", false);
    if (cameras && c.Object(*cameras, "cameras", {"run", "throw"})) {
        ReadCamera(c, *cameras, "run", desc.runCamera);
        ReadCamera(c, *cameras, "throw", desc.throwCamera);
    }
}

// Returns false when the file is of another format version, whose other keys mean nothing here.
bool ReadFormat(Checker& c, const json& root) {
    const json* format = c.Find(root, "", "format", true);
    if (!format) return true;
    if (!format->is_number_integer()) {
        c.Fault("format", "expected the format version (an integer), found " + Describe(*format));
        return true;
    }
    const bool known = format->is_number_unsigned()
                           ? format->get<uint64_t>() == uint64_t{kLevelFormatVersion}
                           : format->get<int64_t>() == int64_t{kLevelFormatVersion};
    if (known) return true;
    c.Fault("format", fmt::format("unknown format version {} (this game reads version {})",
                                  format->dump(), kLevelFormatVersion));
    return false;
}

void CheckLevel(Checker& c, const json& root, LevelDesc& desc) {
    if (!root.is_object()) {
        c.Fault("", "expected a JSON object holding the level, found " + Describe(root));
        return;
    }
    if (!ReadFormat(c, root)) return;
    c.Object(root, "",
             {"format", "path", "platforms", "npcs", "markers", "player", "spear", "cameras"});
    ReadPath(c, root, desc);
    const bool platformsValid = ReadPlatforms(c, root, desc);
    ReadNpcs(c, root, desc, platformsValid);
    if (const json* markers = c.Find(root, "", "markers", true)) {
        desc.markers = c.Points(*markers, "markers", 1, kMaxMarkers, {"marker", "markers"});
    }
    ReadTuning(c, root, desc);
}

// Replaces every byte that is not part of well-formed UTF-8 with U+FFFD, so that a message
// quoting raw input stays printable text.
std::string ValidUtf8(std::string_view text) {
    const std::string quoted =
        json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
    return json::parse(quoted).get<std::string>();
}

// Turns the parser's message into a reason that starts with where the text went wrong. The
// message quotes the last bytes read, which may be the very bytes that are not UTF-8.
std::string ParseErrorReason(const std::string& what) {
    constexpr std::string_view kLead = "parse error ";
    const size_t at = what.find(kLead);
    if (at == std::string::npos) return "not valid JSON: " + ValidUtf8(Cut(what, kMaxDetailBytes));
    return "not valid JSON " +
           ValidUtf8(Cut(std::string_view(what).substr(at + kLead.size()), kMaxDetailBytes));
}

bool IsBlank(std::string_view text) {
    for (char ch : text) {
        if (ch != ' ' && ch != '\t' && ch != '\n' && ch != '\r') return false;
    }
    return true;
}

LevelFileResult ParseChecked(std::string_view text, std::string_view fileName) {
    LevelFileResult result;
    Checker c(fileName, result.faults);
    if (text.size() > kMaxFileBytes) {
        c.Fault("", fmt::format("the file is larger than {} bytes; a level file is a few "
                                "kilobytes",
                                kMaxFileBytes));
        return result;
    }
    if (IsBlank(text)) {
        c.Fault("", "the file is empty (a level file holds one JSON object)");
        return result;
    }
    // The parser would take a NUL byte for the end of the text and ignore the rest.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        const TextPlace place = PlaceOf(text, nul);
        c.Fault("", fmt::format("not valid JSON at line {}, column {}: a NUL byte (a level file "
                                "is UTF-8 text)",
                                place.line, place.column));
        return result;
    }
    json root;
    DocumentBuilder builder(root);
    const bool parsed = json::sax_parse(text.begin(), text.end(), &builder,
                                        json::input_format_t::json, true, false);
    for (BuildFault& f : builder.faults) c.Fault(std::move(f.field), std::move(f.reason));
    if (!builder.tooDeepField.empty()) {
        c.Fault(
            builder.tooDeepField,
            fmt::format("nested deeper than {} levels; a level file nests four deep", kMaxDepth));
    }
    if (!builder.parseError.empty()) {
        if (const std::optional<JsonSlip> slip = FindJsonSlip(text, builder.parseErrorOffset)) {
            const TextPlace place = PlaceOf(text, slip->offset);
            c.Fault("", fmt::format("not valid JSON at line {}, column {}: {}", place.line,
                                    place.column, slip->hint));
        } else {
            c.Fault("", ParseErrorReason(builder.parseError));
        }
    }
    if (!parsed) return result;
    LevelDesc desc;
    desc.file = std::string(fileName);
    CheckLevel(c, root, desc);
    if (result.faults.empty()) result.level = std::move(desc);
    return result;
}

}  // namespace

LevelFileResult ParseLevel(std::string_view text, std::string_view fileName) {
    try {
        return ParseChecked(text, fileName);
    } catch (const std::exception& e) {
        LevelFileResult failed;
        failed.faults.push_back(
            {std::string(fileName), "", std::string("could not be read: ") + e.what()});
        return failed;
    }
}

std::string FormatFault(const LevelFault& fault) {
    // File names come from the folder as they are: a line break in one must not add a line.
    if (fault.field.empty())
        return fmt::format("{}: {}", Printable(fault.file), Printable(fault.reason));
    return fmt::format("{}: {}: {}", Printable(fault.file), Printable(fault.field),
                       Printable(fault.reason));
}

}  // namespace skewer::content
