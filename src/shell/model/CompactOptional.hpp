#pragma once
// Optionals that cost less than std::optional where a tree holds millions of them. Each reads and
// writes like std::optional of its value (has_value, *, ->, =, reset, value_or, emplace, ==), so a
// field can change between them without its callers noticing.
#include <cassert>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace quillet {

// What every optional here is, std::optional included: assigned from one, a field takes its value
// or its absence, never its truth as a bool.
struct OptionalTag {};
template <class U>
constexpr bool isOptional = std::is_base_of_v<OptionalTag, std::remove_cvref_t<U>>;
template <class U>
constexpr bool isOptional<std::optional<U>> = true;
template <class U>
constexpr bool isOptional<std::optional<U>&> = true;
template <class U>
constexpr bool isOptional<const std::optional<U>&> = true;
template <class U>
constexpr bool isOptional<std::optional<U>&&> = true;

// The reading half every compact optional shares. `D` gives has_value() and operator*() const.
template <class D, class T>
class OptionalReads : public OptionalTag {
public:
    explicit operator bool() const { return self().has_value(); }
    template <class U>
    T value_or(U&& other) const {
        return self().has_value() ? T(*self()) : static_cast<T>(std::forward<U>(other));
    }
    operator std::optional<T>() const {
        return self().has_value() ? std::optional<T>(*self()) : std::optional<T>();
    }

    friend bool operator==(const D& a, const D& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
    }
    friend bool operator==(const D& a, std::nullopt_t) { return !a.has_value(); }
    template <class U>
    friend bool operator==(const D& a, const std::optional<U>& b) {
        return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
    }
    template <class U>
    requires(!isOptional<U> && !std::is_same_v<U, std::nullopt_t> &&
             requires(const T& t, const U& u) {
                 { t == u } -> std::convertible_to<bool>;
             }) friend bool
    operator==(const D& a, const U& value) {
        return a.has_value() && *a == value;
    }

private:
    const D& self() const { return static_cast<const D&>(*this); }
};

// The assignments every compact optional shares, written once. `D` gives set(T) and clear().
#define QUILLET_OPTIONAL_ASSIGNMENTS(D, T)                                                           \
    D& operator=(std::nullopt_t) {                                                                   \
        clear();                                                                                     \
        return *this;                                                                                \
    }                                                                                                \
    template <class U>                                                                               \
    D& operator=(const std::optional<U>& v) {                                                        \
        if (v)                                                                                       \
            set(T(*v));                                                                              \
        else                                                                                         \
            clear();                                                                                 \
        return *this;                                                                                \
    }                                                                                                \
    template <class U>                                                                               \
    D& operator=(std::optional<U>&& v) {                                                             \
        if (v)                                                                                       \
            set(T(std::move(*v)));                                                                   \
        else                                                                                         \
            clear();                                                                                 \
        return *this;                                                                                \
    }                                                                                                \
    template <class U>                                                                               \
    requires(isOptional<U> && !std::is_same_v<std::remove_cvref_t<U>, D>) D& operator=(const U& v) { \
        if (v)                                                                                       \
            set(T(*v));                                                                              \
        else                                                                                         \
            clear();                                                                                 \
        return *this;                                                                                \
    }                                                                                                \
    template <class U = T>                                                                           \
    requires(!isOptional<U> && !std::is_same_v<std::remove_cvref_t<U>, std::nullopt_t> &&            \
             std::is_constructible_v<T, U&&>) D&                                                     \
    operator=(U&& v) {                                                                               \
        set(T(std::forward<U>(v)));                                                                  \
        return *this;                                                                                \
    }                                                                                                \
    void reset() {                                                                                   \
        clear();                                                                                     \
    }

// A value with its presence in one byte after it, where a following field may sit: the value's
// own tail padding is free for the next field when the holder marks it [[no_unique_address]].
template <class T>
class FlaggedOptional : public OptionalReads<FlaggedOptional<T>, T> {
public:
    FlaggedOptional() {}  // user-provided, so that the tail is not the holder's padding
    FlaggedOptional(std::nullopt_t) {}
    FlaggedOptional(T v) : _value(std::move(v)), _has(true) {}
    FlaggedOptional(const FlaggedOptional&) = default;
    FlaggedOptional(FlaggedOptional&& o) noexcept : _value(std::move(o._value)), _has(o._has) { o.clear(); }
    FlaggedOptional& operator=(const FlaggedOptional& o) {
        _value = o._value;
        _has = o._has;
        return *this;
    }
    FlaggedOptional& operator=(FlaggedOptional&& o) noexcept {
        _value = std::move(o._value);
        _has = o._has;
        o.clear();
        return *this;
    }
    QUILLET_OPTIONAL_ASSIGNMENTS(FlaggedOptional, T)

    bool has_value() const { return _has; }
    T& operator*() { return _value; }
    const T& operator*() const { return _value; }
    T* operator->() { return &_value; }
    const T* operator->() const { return &_value; }
    T& value() { return _value; }
    const T& value() const { return _value; }
    template <class... A>
    T& emplace(A&&... a) {
        set(T(std::forward<A>(a)...));
        return _value;
    }

private:
    void set(T v) {
        _value = std::move(v);
        _has = true;
    }
    void clear() {
        _value = T();
        _has = false;
    }
    T _value{};
    bool _has = false;
};

// A value whose absence is one value it never holds (`Absent::value()`), so it costs nothing more
// than the value itself.
template <class T, class Absent>
class SentinelOptional : public OptionalReads<SentinelOptional<T, Absent>, T> {
public:
    SentinelOptional() = default;
    SentinelOptional(std::nullopt_t) {}
    SentinelOptional(T v) { set(std::move(v)); }
    QUILLET_OPTIONAL_ASSIGNMENTS(SentinelOptional, T)

    bool has_value() const { return !Absent::is(_value); }
    T& operator*() { return _value; }
    const T& operator*() const { return _value; }
    T* operator->() { return &_value; }
    const T* operator->() const { return &_value; }
    template <class... A>
    T& emplace(A&&... a) {
        set(T(std::forward<A>(a)...));
        return _value;
    }

private:
    void set(T v) {
        assert(!Absent::is(v) && "a value the field keeps for absence");
        _value = std::move(v);
    }
    void clear() { _value = Absent::value(); }
    T _value = Absent::value();
};

// A small number kept in a narrower type `S`, `kAbsent` marking absence; read as `T` by value.
template <class T, class S, S kAbsent>
class NarrowOptional : public OptionalReads<NarrowOptional<T, S, kAbsent>, T> {
public:
    NarrowOptional() = default;
    NarrowOptional(std::nullopt_t) {}
    NarrowOptional(T v) { set(v); }
    QUILLET_OPTIONAL_ASSIGNMENTS(NarrowOptional, T)

    bool has_value() const { return _value != kAbsent; }
    T operator*() const { return static_cast<T>(_value); }
    template <class... A>
    void emplace(A&&... a) {
        set(T(std::forward<A>(a)...));
    }

private:
    void set(T v) {
        _value = static_cast<S>(v);
        assert(_value != kAbsent && static_cast<T>(_value) == v && "a value too wide for the field");
    }
    void clear() { _value = kAbsent; }
    S _value = kAbsent;
};

// A value kept on the heap while present, so that an absent one costs a pointer.
template <class T>
class BoxedOptional : public OptionalReads<BoxedOptional<T>, T> {
public:
    BoxedOptional() = default;
    BoxedOptional(std::nullopt_t) {}
    BoxedOptional(T v) { set(std::move(v)); }
    BoxedOptional(const BoxedOptional& o) : _box(o._box ? std::make_unique<T>(*o._box) : nullptr) {}
    BoxedOptional(BoxedOptional&&) noexcept = default;
    BoxedOptional& operator=(const BoxedOptional& o) {
        if (this != &o) _box = o._box ? std::make_unique<T>(*o._box) : nullptr;
        return *this;
    }
    BoxedOptional& operator=(BoxedOptional&&) noexcept = default;
    QUILLET_OPTIONAL_ASSIGNMENTS(BoxedOptional, T)

    bool has_value() const { return _box != nullptr; }
    T& operator*() { return *_box; }
    const T& operator*() const { return *_box; }
    T* operator->() { return _box.get(); }
    const T* operator->() const { return _box.get(); }
    T& value() { return *_box; }
    const T& value() const { return *_box; }
    template <class... A>
    T& emplace(A&&... a) {
        _box = std::make_unique<T>(std::forward<A>(a)...);
        return *_box;
    }

private:
    void set(T v) {
        if (_box)
            *_box = std::move(v);
        else
            _box = std::make_unique<T>(std::move(v));
    }
    void clear() { _box.reset(); }
    std::unique_ptr<T> _box;
};

// One word that holds a whole number in place, or else points to a `P` of its own on the heap:
// the numbers most values are cost nothing more, the rest a pointer and their heap copy.
template <class P>
class NumberOrBoxed {
public:
    NumberOrBoxed() = default;
    NumberOrBoxed(const NumberOrBoxed& o) { copyFrom(o); }
    NumberOrBoxed(NumberOrBoxed&& o) noexcept : _word(std::exchange(o._word, 0)) {}
    NumberOrBoxed& operator=(const NumberOrBoxed& o) {
        if (this != &o) {
            clear();
            copyFrom(o);
        }
        return *this;
    }
    NumberOrBoxed& operator=(NumberOrBoxed&& o) noexcept {
        if (this != &o) {
            clear();
            _word = std::exchange(o._word, 0);
        }
        return *this;
    }
    ~NumberOrBoxed() { clear(); }

    bool empty() const { return _word == 0; }
    bool isNumber() const { return _word & 1; }
    std::int64_t number() const { return static_cast<std::int64_t>(_word) >> 1; }
    const P& boxed() const { return *reinterpret_cast<const P*>(_word); }

    // False when the number does not fit beside the mark; the caller boxes it.
    bool setNumber(std::int64_t n) {
        if (n < kSmallest || n > kLargest) return false;
        clear();
        _word = (static_cast<std::uint64_t>(n) << 1) | 1;
        return true;
    }
    void setBoxed(P p) {
        clear();
        _word = reinterpret_cast<std::uint64_t>(new P(std::move(p)));
    }
    void clear() {
        if (_word && !isNumber()) delete reinterpret_cast<P*>(_word);
        _word = 0;
    }

private:
    static constexpr std::int64_t kLargest = (std::int64_t{1} << 62) - 1;
    static constexpr std::int64_t kSmallest = -(std::int64_t{1} << 62);
    static_assert(alignof(P) >= 2, "the low bit marks a number");
    void copyFrom(const NumberOrBoxed& o) {
        if (o._word && !o.isNumber())
            _word = reinterpret_cast<std::uint64_t>(new P(o.boxed()));
        else
            _word = o._word;
    }
    std::uint64_t _word = 0;
};

// The one copy of a text that many nodes name alike ("listItem", a type), kept for the
// program's life: such texts are few, and each costs its nodes a pointer. Safe from any thread.
const std::string* internText(std::string_view text);

// A text held as a pointer to its interned copy; read as `const std::string&`.
class InternedOptional : public OptionalReads<InternedOptional, std::string> {
public:
    InternedOptional() = default;
    InternedOptional(std::nullopt_t) {}
    template <class U>
    requires std::is_convertible_v<const U&, std::string_view> InternedOptional(const U& v) { set(v); }
    QUILLET_OPTIONAL_ASSIGNMENTS(InternedOptional, std::string)

    bool has_value() const { return _text != nullptr; }
    const std::string& operator*() const { return *_text; }
    const std::string* operator->() const { return _text; }
    const std::string& value() const { return *_text; }
    template <class... A>
    const std::string& emplace(A&&... a) {
        set(std::string(std::forward<A>(a)...));
        return *_text;
    }

private:
    void set(std::string_view v) { _text = internText(v); }
    void clear() { _text = nullptr; }
    const std::string* _text = nullptr;
};

}  // namespace quillet
