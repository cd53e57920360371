#pragma once
// Records for save files: a struct lists its members once and gets both reading and writing.
//
//     struct Team {
//         std::string name;
//         std::int32_t rating = 50;
//         std::shared_ptr<Texture> badge;          // not stored
//         PF_RECORD(Team, name, rating, PF_SKIP(badge))
//     };
//
// PF_RECORD goes in a public part of the struct (the last line is the usual place). For a
// struct that cannot be edited, PF_RECORD_OUTSIDE(Type, members...) goes after it, in the
// same namespace, and must be seen wherever the type is read or written.
//
// Members are written under their C++ names, in the listed order. Supported kinds: bool,
// integers, enums (as their number), float, double, std::string, std::vector<T>,
// std::optional<T>, std::map<std::string, T>, records by value, std::shared_ptr<Record>
// (null allowed), and std::vector<std::uint8_t> as a Base64 string. PF_SKIP members are
// written as null and never read. Non-finite numbers are written as null and read as NaN.
//
// Two formats:
// - with references (save files): indented by 2 spaces, each record object starts with
//   "$id": "n" numbered from 1 in writing order, and a shared record met again is written
//   as {"$ref": "n"}. Reading gives back one shared object per $id, so sharing survives.
// - compact: no whitespace, no $id, preceded by a UTF-8 byte-order mark; a shared record
//   met twice is written twice and read back as two objects.
// Both readers accept text with or without the byte-order mark, members in any order,
// ignore unknown members and leave missing ones at their defaults. Every problem is
// thrown as FormatError naming the member where it was found.
#include "platform/files/atomic_file.h"
#include "platform/json/base64.h"
#include "platform/text/valid_utf8.h"

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace pf::json {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

template <class C, class M>
struct Field {
    std::string_view name;
    M C::*member;
};
template <class C, class M>
struct SkippedField {
    std::string_view name;
    M C::*member;
};
template <class C, class M>
constexpr Field<C, M> field(std::string_view name, M C::*member) { return {name, member}; }
template <class C, class M>
constexpr SkippedField<C, M> skipped(std::string_view name, M C::*member) { return {name, member}; }

namespace detail {
// Only here so the unqualified call below is a dependent lookup; ADL finds the real ones.
void pfRecordFields(const void*) = delete;

template <class T>
concept HasInnerFields = requires { T::pfRecordFields(); T::pfRecordName(); };
template <class T>
concept HasOuterFields = requires(const T* p) { pfRecordFields(p); pfRecordName(p); };
}  // namespace detail

template <class T>
concept Record = detail::HasInnerFields<T> || detail::HasOuterFields<T>;

namespace detail {

template <Record T>
auto fieldsOf() {
    if constexpr (HasInnerFields<T>) return T::pfRecordFields();
    else return pfRecordFields(static_cast<const T*>(nullptr));
}
template <Record T>
constexpr std::string_view recordName() {
    if constexpr (HasInnerFields<T>) return T::pfRecordName();
    else return pfRecordName(static_cast<const T*>(nullptr));
}

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsShared : std::false_type {};
template <class T> struct IsShared<std::shared_ptr<T>> : std::true_type {};
template <class T> struct IsStringMap : std::false_type {};
template <class T, class C, class A> struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};
template <class T> struct IsSkipped : std::false_type {};
template <class C, class M> struct IsSkipped<SkippedField<C, M>> : std::true_type {};
template <class> inline constexpr bool kUnsupported = false;

using Out = nlohmann::ordered_json;
using In = nlohmann::json;

// Shortest text that reads back as the same float, so 0.1f is written 0.1, not 0.10000000149011612.
inline double floatForJson(float v) {
    if (!std::isfinite(v)) return v;
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, v).ptr;
    double d = v;
    std::from_chars(text, end, d);
    return d;
}

class Writer {
public:
    explicit Writer(bool withRefs) : withRefs_(withRefs) {}
    bool withRefs() const { return withRefs_; }
    std::string takeId() { return std::to_string(nextId_++); }
    // The id of a shared record, and whether it was written before.
    std::pair<std::string, bool> sharedId(const void* object, std::type_index type);
    // Without references a cycle would never end; these catch it.
    void enter(const void* object, std::string_view typeName);
    void leave() { open_.pop_back(); }

private:
    struct Key {
        const void* object;
        std::type_index type;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const noexcept {
            return std::hash<const void*>()(k.object) ^ (k.type.hash_code() * 0x9e3779b97f4a7c15ull);
        }
    };
    bool withRefs_;
    int nextId_ = 1;
    std::unordered_map<Key, int, KeyHash> ids_;
    std::vector<const void*> open_;
};

class Reader {
public:
    // Indexes every "$id" in the document so a $ref may point ahead of itself.
    explicit Reader(const In& root);

    [[noreturn]] void fail(std::string_view what) const;
    void push(std::string_view member) { path_.push_back({member, 0, false}); }
    void push(size_t index) { path_.push_back({{}, index, true}); }
    void pop() { path_.pop_back(); }

    // The text of "$id" / "$ref" in `object` (a string, or a number from other writers).
    std::optional<std::string> idOf(const In& object, const char* key) const;

    struct Shared {
        std::shared_ptr<void> object;
        std::type_index type;
        std::string_view typeName;
    };
    const Shared* known(const std::string& id) const;
    void remember(const std::string& id, Shared shared) { shared_.insert_or_assign(id, std::move(shared)); }
    const In* nodeFor(const std::string& id) const;

    template <class R>
    std::shared_ptr<R> cast(const Shared& s, const std::string& id) const {
        if (s.type != std::type_index(typeid(R)))
            fail("$ref \"" + id + "\" is a " + std::string(s.typeName) + ", where a " +
                 std::string(recordName<R>()) + " belongs");
        return std::static_pointer_cast<R>(s.object);
    }

private:
    void index(const In& node);
    struct Step {
        std::string_view member;
        size_t index;
        bool isIndex;
    };
    std::vector<Step> path_;
    std::unordered_map<std::string, const In*> nodes_;
    std::unordered_map<std::string, Shared> shared_;
};

struct PathStep {
    template <class P>
    PathStep(Reader& r, P part) : reader(r) { r.push(part); }
    ~PathStep() { reader.pop(); }
    PathStep(const PathStep&) = delete;
    PathStep& operator=(const PathStep&) = delete;
    Reader& reader;
};

std::string describe(const In& value);

template <class T> void writeValue(Writer& w, const T& value, Out& out);
template <class T> void readValue(Reader& r, const In& in, T& value);

template <Record T>
void writeRecord(Writer& w, const T& value, Out& out, const std::string& id) {
    out = Out::object();
    if (w.withRefs()) out["$id"] = id;
    std::apply(
        [&](const auto&... fields) {
            [[maybe_unused]] auto one = [&]<class F>(const F& f) {
                Out& slot = out[std::string(f.name)];
                if constexpr (IsSkipped<F>::value) slot = nullptr;
                else writeValue(w, value.*(f.member), slot);
            };
            (one(fields), ...);
        },
        fieldsOf<T>());
}

template <Record T>
void readMembers(Reader& r, const In& object, T& value) {
    std::apply(
        [&](const auto&... fields) {
            [[maybe_unused]] auto one = [&]<class F>(const F& f) {
                if constexpr (!IsSkipped<F>::value) {
                    auto it = object.find(f.name);
                    if (it == object.end()) return;
                    PathStep step(r, f.name);
                    readValue(r, *it, value.*(f.member));
                }
            };
            (one(fields), ...);
        },
        fieldsOf<T>());
}

template <class R>
std::shared_ptr<R> resolveRef(Reader& r, const std::string& id) {
    if (const auto* s = r.known(id)) return r.cast<R>(*s, id);
    const In* node = r.nodeFor(id);
    if (!node) r.fail("$ref \"" + id + "\" does not match any $id");
    // A reference to an object further on: read it now; its own place then reuses it.
    auto object = std::make_shared<R>();
    r.remember(id, {object, typeid(R), recordName<R>()});
    readMembers(r, *node, *object);
    return object;
}

// std::in_range refuses plain char; its signed or unsigned twin has the same range.
template <class I>
using RangeInt = std::conditional_t<std::is_same_v<I, char>,
                                    std::conditional_t<std::is_signed_v<char>, signed char, unsigned char>, I>;

template <class I>
void readInteger(Reader& r, const In& in, I& out) {
    RangeInt<I> value{};
    auto outOfRange = [&] { r.fail(describe(in) + " does not fit"); };
    if (in.is_number_unsigned()) {
        auto u = in.get<std::uint64_t>();
        if (!std::in_range<RangeInt<I>>(u)) outOfRange();
        value = static_cast<RangeInt<I>>(u);
    } else if (in.is_number_integer()) {
        auto s = in.get<std::int64_t>();
        if (!std::in_range<RangeInt<I>>(s)) outOfRange();
        value = static_cast<RangeInt<I>>(s);
    } else if (in.is_number_float()) {
        double d = in.get<double>();
        if (d != std::trunc(d)) r.fail("expected a whole number, found " + describe(in));
        if (!(d >= static_cast<double>(std::numeric_limits<I>::min()) &&
              d < static_cast<double>(std::numeric_limits<I>::max()) + 1.0))
            outOfRange();
        value = static_cast<RangeInt<I>>(d);
    } else {
        r.fail("expected a whole number, found " + describe(in));
    }
    out = static_cast<I>(value);
}

template <class T>
void writeValue(Writer& w, const T& value, Out& out) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, std::string> || std::is_integral_v<T>) {
        out = value;
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<std::underlying_type_t<T>>(value);
    } else if constexpr (std::is_same_v<T, float>) {
        out = floatForJson(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<double>(value);
    } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
        out = base64Encode(value);
    } else if constexpr (IsVector<T>::value) {
        out = Out::array();
        auto& items = out.get_ref<Out::array_t&>();
        items.reserve(value.size());
        // Through value_type so std::vector<bool>'s proxies read as plain bools.
        for (const typename T::value_type& item : value) writeValue(w, item, items.emplace_back());
    } else if constexpr (IsOptional<T>::value) {
        if (value) writeValue(w, *value, out);
        else out = nullptr;
    } else if constexpr (IsStringMap<T>::value) {
        out = Out::object();
        for (const auto& [key, item] : value) writeValue(w, item, out[key]);
    } else if constexpr (IsShared<T>::value) {
        using R = std::remove_const_t<typename T::element_type>;
        static_assert(Record<R>, "a shared_ptr member must point to a record");
        if (!value) {
            out = nullptr;
        } else if (w.withRefs()) {
            auto [id, seen] = w.sharedId(value.get(), typeid(R));
            if (seen) {
                out = Out::object();
                out["$ref"] = std::move(id);
            } else {
                writeRecord(w, static_cast<const R&>(*value), out, id);
            }
        } else {
            w.enter(value.get(), recordName<R>());
            writeRecord(w, static_cast<const R&>(*value), out, {});
            w.leave();
        }
    } else if constexpr (Record<T>) {
        writeRecord(w, value, out, w.withRefs() ? w.takeId() : std::string());
    } else {
        static_assert(kUnsupported<T>, "this member type cannot be stored in a record file");
    }
}

template <class T>
void readValue(Reader& r, const In& in, T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) r.fail("expected true or false, found " + describe(in));
        value = in.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> n{};
        readInteger(r, in, n);
        value = static_cast<T>(n);
    } else if constexpr (std::is_integral_v<T>) {
        readInteger(r, in, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (in.is_null()) value = std::numeric_limits<T>::quiet_NaN();
        else if (in.is_number()) value = static_cast<T>(in.get<double>());
        else r.fail("expected a number, found " + describe(in));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) r.fail("expected a string, found " + describe(in));
        // The parser takes only valid UTF-8; this also covers documents built in memory.
        value = text::validUtf8(in.get_ref<const std::string&>());
    } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
        if (!in.is_string()) r.fail("expected a Base64 string, found " + describe(in));
        auto bytes = base64Decode(in.get_ref<const std::string&>());
        if (!bytes) r.fail("the text is not valid Base64");
        value = std::move(*bytes);
    } else if constexpr (IsVector<T>::value) {
        if (!in.is_array()) r.fail("expected an array, found " + describe(in));
        value.clear();
        value.reserve(in.size());
        for (size_t i = 0; i < in.size(); ++i) {
            PathStep step(r, i);
            typename T::value_type item{};
            readValue(r, in[i], item);
            value.push_back(std::move(item));
        }
    } else if constexpr (IsOptional<T>::value) {
        if (in.is_null()) {
            value.reset();
        } else {
            typename T::value_type item{};
            readValue(r, in, item);
            value = std::move(item);
        }
    } else if constexpr (IsStringMap<T>::value) {
        if (!in.is_object()) r.fail("expected an object, found " + describe(in));
        value.clear();
        for (const auto& [key, item] : in.items()) {
            PathStep step(r, std::string_view(key));
            typename T::mapped_type parsed{};
            readValue(r, item, parsed);
            value.emplace(key, std::move(parsed));
        }
    } else if constexpr (IsShared<T>::value) {
        using R = std::remove_const_t<typename T::element_type>;
        static_assert(Record<R>, "a shared_ptr member must point to a record");
        if (in.is_null()) {
            value.reset();
            return;
        }
        if (!in.is_object()) r.fail("expected a " + std::string(recordName<R>()) + " object, found " + describe(in));
        if (auto ref = r.idOf(in, "$ref")) {
            value = resolveRef<R>(r, *ref);
            return;
        }
        auto id = r.idOf(in, "$id");
        if (id) {
            if (const auto* s = r.known(*id)) {
                value = r.cast<R>(*s, *id);
                return;
            }
        }
        auto object = std::make_shared<R>();
        // Registered before its members, so a member pointing back at it gets this object.
        if (id) r.remember(*id, {object, typeid(R), recordName<R>()});
        readMembers(r, in, *object);
        value = std::move(object);
    } else if constexpr (Record<T>) {
        if (!in.is_object()) r.fail("expected a " + std::string(recordName<T>()) + " object, found " + describe(in));
        if (in.contains("$ref")) r.fail("a $ref cannot stand for a " + std::string(recordName<T>()) + " held by value");
        readMembers(r, in, value);
    } else {
        static_assert(kUnsupported<T>, "this member type cannot be read from a record file");
    }
}

In parseDocument(std::string_view text);
std::string dumpDocument(const Out& document, bool indented);
// nullopt when the file does not exist; FormatError when it cannot be read.
std::optional<std::string> readRecordText(const std::string& path);

template <class T>
T readDocument(std::string_view text) {
    In document = parseDocument(text);
    Reader reader(document);
    T root{};
    try {
        readValue(reader, document, root);
    } catch (const nlohmann::json::exception& e) {
        throw FormatError(e.what());
    }
    return root;
}

}  // namespace detail

template <class T>
std::string writeIndentedWithRefs(const T& root) {
    detail::Writer writer(true);
    detail::Out document;
    detail::writeValue(writer, root, document);
    return detail::dumpDocument(document, true);
}

template <class T>
T readWithRefs(std::string_view text) {
    return detail::readDocument<T>(text);
}

template <class T>
std::string writeCompact(const T& root) {
    detail::Writer writer(false);
    detail::Out document;
    detail::writeValue(writer, root, document);
    return "\xEF\xBB\xBF" + detail::dumpDocument(document, false);
}

// The compact format has no references, but a $ref written by the other writer is still honoured.
template <class T>
T readCompact(std::string_view text) {
    return detail::readDocument<T>(text);
}

// Writes `root` with references by atomic replace. False with the reason when it could not.
template <class T>
bool saveRecordFile(const std::string& path, const T& root, std::string* error = nullptr) {
    std::string text;
    try {
        text = writeIndentedWithRefs(root);
    } catch (const FormatError& e) {
        if (error) *error = e.what();
        return false;
    }
    return files::writeFileAtomic(path, text, error);
}

// nullopt when there is no such file; FormatError (naming the file) when it cannot be read
// or is damaged.
template <class T>
std::optional<T> loadRecordFile(const std::string& path) {
    auto text = detail::readRecordText(path);
    if (!text) return std::nullopt;
    try {
        return readWithRefs<T>(*text);
    } catch (const FormatError& e) {
        throw FormatError(path + ": " + e.what());
    }
}

}  // namespace pf::json

// --- member lists ------------------------------------------------------------------------

// Marks a member that is written as null and never read (textures, materials, caches).
#define PF_SKIP(member) (pf_json_skipped, member)

#define PF_RECORD(Type, ...)                                                  \
    static constexpr std::string_view pfRecordName() { return #Type; }        \
    static auto pfRecordFields() {                                            \
        using PfSelf [[maybe_unused]] = Type;                                 \
        return std::make_tuple(PF_JSON_FOR_EACH(PF_JSON_FIELD, __VA_ARGS__)); \
    }

#define PF_RECORD_OUTSIDE(Type, ...)                                          \
    inline constexpr std::string_view pfRecordName(const Type*) { return #Type; } \
    inline auto pfRecordFields(const Type*) {                                 \
        using PfSelf [[maybe_unused]] = Type;                                 \
        return std::make_tuple(PF_JSON_FOR_EACH(PF_JSON_FIELD, __VA_ARGS__)); \
    }

// A plain name becomes field("name", &PfSelf::name); a PF_SKIP(...) pair becomes skipped(...).
#define PF_JSON_FIELD(m) PF_JSON_CAT(PF_JSON_FIELD_, PF_JSON_IS_PAREN(m))(m)
#define PF_JSON_FIELD_0(m) ::pf::json::field(#m, &PfSelf::m)
#define PF_JSON_FIELD_1(pair) \
    ::pf::json::skipped(PF_JSON_STR(PF_JSON_SECOND pair), &PfSelf::PF_JSON_SECOND pair)
#define PF_JSON_SECOND(tag, m) m
#define PF_JSON_STR(x) PF_JSON_STR_I(x)
#define PF_JSON_STR_I(x) #x
#define PF_JSON_CAT(a, b) PF_JSON_CAT_I(a, b)
#define PF_JSON_CAT_I(a, b) a##b
#define PF_JSON_IS_PAREN(x) PF_JSON_IS_PAREN_CHECK(PF_JSON_IS_PAREN_PROBE x)
#define PF_JSON_IS_PAREN_PROBE(...) ~, 1
#define PF_JSON_IS_PAREN_CHECK(...) PF_JSON_IS_PAREN_PICK(__VA_ARGS__, 0, ~)
#define PF_JSON_IS_PAREN_PICK(a, b, ...) b

// Applies `macro` to each argument, comma-separated (up to 256 members).
#define PF_JSON_PARENS ()
#define PF_JSON_EXPAND(...) PF_JSON_EXPAND4(PF_JSON_EXPAND4(PF_JSON_EXPAND4(PF_JSON_EXPAND4(__VA_ARGS__))))
#define PF_JSON_EXPAND4(...) PF_JSON_EXPAND3(PF_JSON_EXPAND3(PF_JSON_EXPAND3(PF_JSON_EXPAND3(__VA_ARGS__))))
#define PF_JSON_EXPAND3(...) PF_JSON_EXPAND2(PF_JSON_EXPAND2(PF_JSON_EXPAND2(PF_JSON_EXPAND2(__VA_ARGS__))))
#define PF_JSON_EXPAND2(...) PF_JSON_EXPAND1(PF_JSON_EXPAND1(PF_JSON_EXPAND1(PF_JSON_EXPAND1(__VA_ARGS__))))
#define PF_JSON_EXPAND1(...) __VA_ARGS__
#define PF_JSON_FOR_EACH(macro, ...) __VA_OPT__(PF_JSON_EXPAND(PF_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define PF_JSON_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(, PF_JSON_FOR_EACH_AGAIN PF_JSON_PARENS(macro, __VA_ARGS__))
#define PF_JSON_FOR_EACH_AGAIN() PF_JSON_FOR_EACH_STEP
