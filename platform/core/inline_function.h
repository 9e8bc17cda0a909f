#pragma once
// InlineFunction<R(Args...), Capacity>: a move-only callable holder like std::function that keeps
// any callable of up to `Capacity` bytes inside itself, so that making, moving and dropping it
// allocates nothing. A lambda capturing a few Ref<T>, a shared_ptr or a small record fits; a
// bigger callable still works and goes on the heap. (libstdc++'s std::function keeps only 16 bytes
// of trivially copyable captures in place, so a lambda capturing a single Ref<T> allocates there.)
//
// Use:
//   InlineFunction<void(float)> step = [record](float t) { *record = t; };
//   if (step) step(0.5f);
//
// Empty when made from nothing, nullptr, a null function pointer or an empty std::function;
// calling an empty one is a fault.

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "platform/core/check.h"

namespace skewer {

namespace detail {
template <class T>
struct IsStdFunction : std::false_type {};
template <class S>
struct IsStdFunction<std::function<S>> : std::true_type {};
}  // namespace detail

template <class Signature, size_t Capacity = 48>
class InlineFunction;

template <class R, class... Args, size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
  public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}  // NOLINT: converts like std::function

    /// Takes `f`, in place when it fits.
    template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, InlineFunction> &&
             std::is_invocable_r_v<R, std::decay_t<F>&, Args...>)
        InlineFunction(F&& f) {  // NOLINT: converts like std::function
        using Fn = std::decay_t<F>;
        if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn> ||
                      detail::IsStdFunction<Fn>::value) {
            if (!f) return;
        }
        if constexpr (kInPlace<Fn>)
            Emplace<Fn>(std::forward<F>(f));
        else
            Emplace<Boxed<Fn>>(Boxed<Fn>{std::make_unique<Fn>(std::forward<F>(f))});
    }

    InlineFunction(InlineFunction&& other) noexcept { Take(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            Take(other);
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    InlineFunction(const InlineFunction&) = delete;
    InlineFunction& operator=(const InlineFunction&) = delete;
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    /// Calls the callable; it must not be empty.
    R operator()(Args... args) const {
        SKEWER_CHECK(ops_, "calling an empty InlineFunction");
        return ops_->invoke(storage_, std::forward<Args>(args)...);
    }

  private:
    struct Ops {
        R (*invoke)(void* self, Args&&... args);
        void (*relocate)(void* to, void* from) noexcept;  // moves, then ends the source
        void (*destroy)(void* self) noexcept;
    };

    // Moving a kept callable must not throw (a Ref<T> only allocates while a template is being
    // copied, which never moves callables).
    template <class Fn>
    static constexpr bool kInPlace = sizeof(Fn) <= Capacity &&
                                     alignof(Fn) <= alignof(std::max_align_t);

    /// A callable too big to keep in place, kept on the heap.
    template <class Fn>
    struct Boxed {
        std::unique_ptr<Fn> fn;
        R operator()(Args... args) { return std::invoke(*fn, std::forward<Args>(args)...); }
    };

    template <class Fn>
    static constexpr Ops kOps{[](void* self, Args&&... args) -> R {
                                  return std::invoke(*static_cast<Fn*>(self),
                                                     std::forward<Args>(args)...);
                              },
                              [](void* to, void* from) noexcept {
                                  ::new (to) Fn(std::move(*static_cast<Fn*>(from)));
                                  static_cast<Fn*>(from)->~Fn();
                              },
                              [](void* self) noexcept { static_cast<Fn*>(self)->~Fn(); }};

    template <class Fn, class F>
    void Emplace(F&& f) {
        ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
        ops_ = &kOps<Fn>;
    }

    void Take(InlineFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->relocate(storage_, other.storage_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }
    void Reset() noexcept {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }

    alignas(std::max_align_t) mutable std::byte storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace skewer
