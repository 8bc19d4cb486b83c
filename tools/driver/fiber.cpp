/*
 * Gives a function its own stack and switches between it and the caller on one thread through
 * ucontext. Construction only prepares the context: the first resume lands in enter, which runs
 * the body, and later ones continue after the last yield. Both directions go through transfer,
 * which announces the switch to a sanitizer when one is compiled in.
 */
#include "driver/fiber.h"

#include <sanitizer/common_interface_defs.h>
#include <sanitizer/tsan_interface.h>

#include <cstdint>

namespace driver {
namespace {

constexpr size_t stackSize = 16 << 20;

} // namespace

Fiber::Fiber(std::function<void()> body)
    : body_(std::move(body)), stack_(std::make_unique_for_overwrite<std::byte[]>(stackSize))
{
    inside_.bottom = stack_.get();
    inside_.size = stackSize;
    getcontext(&inside_.context);
    inside_.context.uc_stack = {stack_.get(), 0, stackSize};
    // makecontext passes only ints.
    const auto address = reinterpret_cast<std::uintptr_t>(this);
    // The address travels as two 32-bit halves that enter joins again, so the object must not move
    // afterwards.
    makecontext(&inside_.context, reinterpret_cast<void (*)()>(&Fiber::enter), 2, unsigned(address >> 32),
                unsigned(address));
#ifdef __SANITIZE_THREAD__
    inside_.threadSanitizerFiber = __tsan_create_fiber(0);
    outside_.threadSanitizerFiber = __tsan_get_current_fiber();
#endif
}

Fiber::~Fiber()
{
#ifdef __SANITIZE_THREAD__
    __tsan_destroy_fiber(inside_.threadSanitizerFiber);
#endif
}

void Fiber::resume()
{
    transfer(outside_, inside_);
}

void Fiber::yield()
{
    transfer(inside_, outside_);
}

void Fiber::enter(unsigned high, unsigned low)
{
    auto& fiber = *reinterpret_cast<Fiber*>(std::uintptr_t(high) << 32 | low);
#ifdef __SANITIZE_ADDRESS__
    __sanitizer_finish_switch_fiber(nullptr, &fiber.outside_.bottom, &fiber.outside_.size);
#endif
    fiber.body_();
    fiber.ended_ = true;
    // No successor context is set, so returning from here would end the thread; this switch goes
    // back to resume instead.
    fiber.yield();
}

void Fiber::transfer(Side& from, Side& to)
{
#ifdef __SANITIZE_ADDRESS__
    void* fakeStack = nullptr;
    // Null tells AddressSanitizer that the stack being left is finished, so it can release its
    // fake frames.
    __sanitizer_start_switch_fiber(ended_ ? nullptr : &fakeStack, to.bottom, to.size);
#endif
#ifdef __SANITIZE_THREAD__
    __tsan_switch_to_fiber(to.threadSanitizerFiber, 0);
#endif
    swapcontext(&from.context, &to.context);
#ifdef __SANITIZE_ADDRESS__
    __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#endif
}

} // namespace driver
