// A second stack on the same thread, so that Qt's objects can be used from both sides.
#pragma once

#include <ucontext.h>

#include <functional>
#include <memory>

namespace driver {

class Fiber {
public:
    /// `body` starts at the first `resume` and must not throw.
    explicit Fiber(std::function<void()> body);
    ~Fiber();

    /// Runs the body until it yields or ends.
    void resume();
    /// From the body: returns to whoever resumed it.
    void yield();
    bool hasEnded() const { return ended_; }

private:
    /// One stack, with what the sanitizers need to follow a switch to it.
    struct Side {
        ucontext_t context{};
        const void* bottom = nullptr;
        size_t size = 0;
        void* threadSanitizerFiber = nullptr;
    };

    static void enter(unsigned high, unsigned low);
    void transfer(Side& from, Side& to);

    std::function<void()> body_;
    std::unique_ptr<std::byte[]> stack_;
    Side inside_, outside_;
    bool ended_ = false;
};

} // namespace driver
