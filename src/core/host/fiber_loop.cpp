// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright (C) 2026 rz35x developers

#include "host/fiber_loop.h"

#include <poll.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <system_error>
#include <thread>
#include <utility>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RZ35X_FIBER_ASAN 1
#endif
#if __has_feature(thread_sanitizer)
#define RZ35X_FIBER_TSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(RZ35X_FIBER_ASAN)
#define RZ35X_FIBER_ASAN 1
#endif
#if defined(__SANITIZE_THREAD__) && !defined(RZ35X_FIBER_TSAN)
#define RZ35X_FIBER_TSAN 1
#endif

#ifdef RZ35X_FIBER_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif
#ifdef RZ35X_FIBER_TSAN
#include <sanitizer/tsan_interface.h>
#endif
#if !defined(__x86_64__) && !defined(__aarch64__)
#include <ucontext.h>
#endif

namespace host {
namespace {

// The sanitizers' frames are several times larger. Only the pages touched
// are memory: the rest is address space.
#if defined(RZ35X_FIBER_ASAN) || defined(RZ35X_FIBER_TSAN)
constexpr size_t stack_bytes = size_t{8} << 20;
#else
constexpr size_t stack_bytes = size_t{1} << 20;
#endif

constexpr long long never = LLONG_MAX;

long long now_ns()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

size_t page_bytes()
{
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<size_t>(page) : 4096;
}

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

}  // namespace
}  // namespace host

// A switch of stacks saves the registers a call keeps on the stack it
// leaves and takes them from the one it goes to: no system call, where
// swapcontext() would save and set the signal mask each time (and ASan
// warns of it).
#if defined(__x86_64__)
extern "C" void rz35x_fiber_switch(void** from_sp, void* to_sp);
extern "C" void rz35x_fiber_start();
asm(R"(
    .pushsection .text
    .globl rz35x_fiber_switch
    .hidden rz35x_fiber_switch
    .type rz35x_fiber_switch, @function
rz35x_fiber_switch:
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $16, %rsp
    stmxcsr 8(%rsp)
    fnstcw (%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    fldcw (%rsp)
    ldmxcsr 8(%rsp)
    addq $16, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size rz35x_fiber_switch, .-rz35x_fiber_switch

    .globl rz35x_fiber_start
    .hidden rz35x_fiber_start
    .type rz35x_fiber_start, @function
rz35x_fiber_start:
    movq %r12, %rdi
    callq *%r13
    ud2
    .size rz35x_fiber_start, .-rz35x_fiber_start
    .popsection
)");
#elif defined(__aarch64__)
extern "C" void rz35x_fiber_switch(void** from_sp, void* to_sp);
extern "C" void rz35x_fiber_start();
asm(R"(
    .pushsection .text
    .globl rz35x_fiber_switch
    .hidden rz35x_fiber_switch
    .type rz35x_fiber_switch, %function
rz35x_fiber_switch:
    sub sp, sp, #176
    stp x19, x20, [sp, #0]
    stp x21, x22, [sp, #16]
    stp x23, x24, [sp, #32]
    stp x25, x26, [sp, #48]
    stp x27, x28, [sp, #64]
    stp x29, x30, [sp, #80]
    stp d8, d9, [sp, #96]
    stp d10, d11, [sp, #112]
    stp d12, d13, [sp, #128]
    stp d14, d15, [sp, #144]
    mov x2, sp
    str x2, [x0]
    mov sp, x1
    ldp x19, x20, [sp, #0]
    ldp x21, x22, [sp, #16]
    ldp x23, x24, [sp, #32]
    ldp x25, x26, [sp, #48]
    ldp x27, x28, [sp, #64]
    ldp x29, x30, [sp, #80]
    ldp d8, d9, [sp, #96]
    ldp d10, d11, [sp, #112]
    ldp d12, d13, [sp, #128]
    ldp d14, d15, [sp, #144]
    add sp, sp, #176
    ret
    .size rz35x_fiber_switch, .-rz35x_fiber_switch

    .globl rz35x_fiber_start
    .hidden rz35x_fiber_start
    .type rz35x_fiber_start, %function
rz35x_fiber_start:
    mov x0, x19
    blr x20
    brk #0
    .size rz35x_fiber_start, .-rz35x_fiber_start
    .popsection
)");
#endif

namespace host {
namespace {

#if defined(__x86_64__) || defined(__aarch64__)
struct machine_context {
    void* sp = nullptr;
};

// A stack whose first switch to it calls entry(arg).
void prepare(machine_context& c, char* stack, size_t size, void (*entry)(void*), void* arg)
{
    auto* top = reinterpret_cast<uintptr_t*>(reinterpret_cast<uintptr_t>(stack + size) & ~uintptr_t{15});
#if defined(__x86_64__)
    // As rz35x_fiber_switch leaves a stack: the control words, r15..r12,
    // rbx, rbp, and the return address; the start is then entered as if
    // called, the stack 16-aligned before its call.
    uintptr_t* sp = top - 2 - 8 - 1;
    uint32_t mxcsr = 0;
    uint16_t fpcw = 0;
    asm volatile("stmxcsr %0" : "=m"(mxcsr));
    asm volatile("fnstcw %0" : "=m"(fpcw));
    sp[0] = fpcw;
    sp[1] = mxcsr;
    sp[2] = 0;                                             // r15
    sp[3] = 0;                                             // r14
    sp[4] = reinterpret_cast<uintptr_t>(entry);            // r13
    sp[5] = reinterpret_cast<uintptr_t>(arg);              // r12
    sp[6] = 0;                                             // rbx
    sp[7] = 0;                                             // rbp: the end of the frame chain
    sp[8] = reinterpret_cast<uintptr_t>(&rz35x_fiber_start);
#else
    uintptr_t* sp = top - 22;
    for (int i = 0; i < 22; ++i) sp[i] = 0;
    sp[0] = reinterpret_cast<uintptr_t>(arg);               // x19
    sp[1] = reinterpret_cast<uintptr_t>(entry);             // x20
    sp[11] = reinterpret_cast<uintptr_t>(&rz35x_fiber_start);  // x30; x29 stays 0
#endif
    c.sp = sp;
}

void switch_context(machine_context& from, machine_context& to) { rz35x_fiber_switch(&from.sp, to.sp); }
#else
struct machine_context {
    ucontext_t uc{};
};

void prepare(machine_context& c, char* stack, size_t size, void (*entry)(void*), void* arg)
{
    if (getcontext(&c.uc) != 0) fail("getcontext");
    c.uc.uc_stack.ss_sp = stack;
    c.uc.uc_stack.ss_size = size;
    c.uc.uc_link = nullptr;
    // makecontext passes ints: the pointer in two halves.
    static_assert(sizeof(void*) <= 8);
    const auto address = reinterpret_cast<uintptr_t>(arg);
    const auto start = +[](int high, int low, int entry_high, int entry_low) {
        const auto join = [](int h, int l) {
            return (static_cast<uint64_t>(static_cast<unsigned>(h)) << 32) | static_cast<unsigned>(l);
        };
        reinterpret_cast<void (*)(void*)>(join(entry_high, entry_low))(
            reinterpret_cast<void*>(static_cast<uintptr_t>(join(high, low))));
    };
    const auto e = reinterpret_cast<uintptr_t>(entry);
    makecontext(&c.uc, reinterpret_cast<void (*)()>(start), 4, static_cast<int>(uint64_t{address} >> 32),
                static_cast<int>(address & 0xffffffffu), static_cast<int>(uint64_t{e} >> 32),
                static_cast<int>(e & 0xffffffffu));
}

void switch_context(machine_context& from, machine_context& to) { swapcontext(&from.uc, &to.uc); }
#endif

}  // namespace

struct fiber_loop::context {
    machine_context machine;
#ifdef RZ35X_FIBER_ASAN
    const void* stack_bottom = nullptr;  // the loop thread's stack, as ASan saw it
    size_t stack_size = 0;
    void* fake_stack = nullptr;
#endif
#ifdef RZ35X_FIBER_TSAN
    void* tsan = nullptr;
#endif
};

struct fiber_loop::fiber final : fd_waiter {
    fiber_loop* loop = nullptr;
    size_t index = 0;
    std::function<void(fd_waiter&)> job;
    machine_context machine;
    void* mapping = nullptr;  // the guard page, then the stack
    char* stack = nullptr;    // above the guard page
    size_t mapping_bytes = 0;
    bool ended = false;
    // The wait in progress.
    bool waiting = false;
    int fd = -1;
    unsigned wanted = 0;
    long long deadline_ns = never;
    unsigned came = 0;
    // Kept from wait to wait: a fiber waits on its one line byte after byte.
    int watched_fd = -1;
    unsigned watched_events = 0;
#ifdef RZ35X_FIBER_ASAN
    void* fake_stack = nullptr;
#endif
#ifdef RZ35X_FIBER_TSAN
    void* tsan = nullptr;
#endif

    ~fiber() override { release(); }

    // Its stack, once it has ended (or the loop is given up).
    void release()
    {
#ifdef RZ35X_FIBER_TSAN
        if (tsan) __tsan_destroy_fiber(tsan);
        tsan = nullptr;
#endif
        if (!mapping) return;
#ifdef RZ35X_FIBER_ASAN
        // Frames left poisoned must not show up in whatever gets this memory next.
        __asan_unpoison_memory_region(mapping, mapping_bytes);
#endif
        munmap(mapping, mapping_bytes);
        mapping = nullptr;
    }

    int wait(int wait_fd, short events, int timeout_ms) override
    {
        if (wait_fd < 0) {
            errno = EBADF;
            return -1;
        }
        const auto poll_now = [&] {
            pollfd p{wait_fd, events, 0};
            const int r = ::poll(&p, 1, 0);
            return r > 0 ? p.revents : r;
        };
        if (timeout_ms == 0) return poll_now();
        const unsigned asked = static_cast<unsigned short>(events) | EPOLLERR | EPOLLHUP;
        if (!loop->watch(*this, wait_fd, asked)) return -1;
        // Not for epoll (a plain file): always ready, as poll() has it.
        if (watched_fd != wait_fd) return poll_now();
        fd = wait_fd;
        wanted = asked;
        came = 0;
        deadline_ns = timeout_ms < 0 ? never : now_ns() + static_cast<long long>(timeout_ms) * 1'000'000;
        loop->earliest_ns_ = std::min(loop->earliest_ns_, deadline_ns);
        waiting = true;
        loop->park(*this);
        return static_cast<int>(came);
    }

    static void start(void* self)
    {
        fiber& f = *static_cast<fiber*>(self);
#ifdef RZ35X_FIBER_ASAN
        __sanitizer_finish_switch_fiber(nullptr, &f.loop->context_->stack_bottom, &f.loop->context_->stack_size);
#endif
        try {
            f.job(f);
        } catch (...) {
            if (!f.loop->failure_) f.loop->failure_ = std::current_exception();
        }
        f.job = nullptr;
        f.loop->end(f);
    }
};

fiber_loop::fiber_loop() : context_(std::make_unique<context>())
{
    epoll_fd_ = epoll_create1(EPOLL_CLOEXEC);
    if (epoll_fd_ < 0) fail("epoll_create1");
}

fiber_loop::~fiber_loop()
{
    fibers_.clear();
    ::close(epoll_fd_);
}

void fiber_loop::add(std::function<void(fd_waiter&)> job)
{
    auto f = std::make_unique<fiber>();
    f->loop = this;
    f->index = fibers_.size();
    f->job = std::move(job);
    const size_t guard = page_bytes();
    f->mapping_bytes = guard + stack_bytes;
    void* mapping = mmap(nullptr, f->mapping_bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) fail("mmap");
    f->mapping = mapping;
    // An overflow meets the guard page, not the next fiber's stack.
    if (mprotect(mapping, guard, PROT_NONE) != 0) fail("mprotect");
    f->stack = static_cast<char*>(mapping) + guard;
    prepare(f->machine, f->stack, stack_bytes, &fiber::start, f.get());
#ifdef RZ35X_FIBER_TSAN
    f->tsan = __tsan_create_fiber(0);
#endif
    ready_.push_back(f.get());
    fibers_.push_back(std::move(f));
}

// From the loop to f, until f waits or ends.
void fiber_loop::resume(fiber& f)
{
#ifdef RZ35X_FIBER_ASAN
    __sanitizer_start_switch_fiber(&context_->fake_stack, f.stack, stack_bytes);
#endif
#ifdef RZ35X_FIBER_TSAN
    __tsan_switch_to_fiber(f.tsan, 0);
#endif
    switch_context(context_->machine, f.machine);
#ifdef RZ35X_FIBER_ASAN
    __sanitizer_finish_switch_fiber(context_->fake_stack, nullptr, nullptr);
#endif
}

// From f back to the loop, until its wait is over.
void fiber_loop::park(fiber& f)
{
#ifdef RZ35X_FIBER_ASAN
    __sanitizer_start_switch_fiber(&f.fake_stack, context_->stack_bottom, context_->stack_size);
#endif
#ifdef RZ35X_FIBER_TSAN
    __tsan_switch_to_fiber(context_->tsan, 0);
#endif
    switch_context(f.machine, context_->machine);
#ifdef RZ35X_FIBER_ASAN
    __sanitizer_finish_switch_fiber(f.fake_stack, &context_->stack_bottom, &context_->stack_size);
#endif
}

// From f to the loop for good.
void fiber_loop::end(fiber& f)
{
    f.ended = true;
    forget(f);
#ifdef RZ35X_FIBER_ASAN
    __sanitizer_start_switch_fiber(nullptr, context_->stack_bottom, context_->stack_size);
#endif
#ifdef RZ35X_FIBER_TSAN
    __tsan_switch_to_fiber(context_->tsan, 0);
#endif
    switch_context(f.machine, context_->machine);
}

// Registers fd for f with the events asked for, unless it is already;
// leaves f.watched_fd apart from fd when epoll takes no such descriptor.
// False, with errno, when epoll failed.
bool fiber_loop::watch(fiber& f, int fd, unsigned events)
{
    if (f.watched_fd == fd && f.watched_events == events) return true;
    if (f.watched_fd != fd) forget(f);
    epoll_event e{};
    e.events = events;
    e.data.u64 = (static_cast<uint64_t>(f.index) << 32) | static_cast<uint32_t>(fd);
    const auto owner = static_cast<size_t>(fd);
    if (owner >= owner_of_fd_.size()) owner_of_fd_.resize(owner + 1, nullptr);
    int r = -1;
    if (f.watched_fd == fd) {
        r = epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, fd, &e);
        // Closed and opened again since: the old registration went with it.
        if (r != 0 && errno == ENOENT) r = epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &e);
    } else {
        r = epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, fd, &e);
        // Left by a fiber that has since moved on from a descriptor of that number.
        if (r != 0 && errno == EEXIST) {
            if (fiber* old = owner_of_fd_[owner]) old->watched_fd = -1;
            r = epoll_ctl(epoll_fd_, EPOLL_CTL_MOD, fd, &e);
        }
    }
    if (r != 0) {
        f.watched_fd = -1;
        return errno == EPERM;
    }
    f.watched_fd = fd;
    f.watched_events = events;
    owner_of_fd_[owner] = &f;
    return true;
}

void fiber_loop::forget(fiber& f)
{
    if (f.watched_fd < 0) return;
    const auto owner = static_cast<size_t>(f.watched_fd);
    if (owner_of_fd_[owner] == &f) {
        epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, f.watched_fd, nullptr);
        owner_of_fd_[owner] = nullptr;
    }
    f.watched_fd = -1;
}

void fiber_loop::wake_expired(long long now)
{
    earliest_ns_ = never;
    for (const auto& f : fibers_) {
        if (!f->waiting) continue;
        if (f->deadline_ns <= now) {
            f->waiting = false;
            f->came = 0;
            ready_.push_back(f.get());
        } else {
            earliest_ns_ = std::min(earliest_ns_, f->deadline_ns);
        }
    }
}

void fiber_loop::run()
{
#ifdef RZ35X_FIBER_TSAN
    context_->tsan = __tsan_get_current_fiber();
#endif
    size_t running = 0;
    for (const auto& f : fibers_) running += !f->ended;
    std::vector<fiber*> now_ready;
    epoll_event events[64];
    earliest_ns_ = never;
    while (running > 0) {
        while (!ready_.empty()) {
            now_ready.swap(ready_);
            for (fiber* f : now_ready) {
                resume(*f);
                if (f->ended) {
                    --running;
                    f->release();
                }
            }
            now_ready.clear();
        }
        if (running == 0) break;
        int timeout_ms = -1;
        if (earliest_ns_ != never) {
            const long long left = earliest_ns_ - now_ns();
            // Rounded up: a wait that ends a little early would only spin.
            timeout_ms = left <= 0 ? 0 : static_cast<int>(std::min<long long>((left + 999'999) / 1'000'000, INT_MAX));
        }
        const int n = epoll_wait(epoll_fd_, events, static_cast<int>(std::size(events)), timeout_ms);
        if (n < 0 && errno != EINTR) fail("epoll_wait");
        for (int i = 0; i < n; ++i) {
            const uint64_t key = events[i].data.u64;
            const size_t index = static_cast<size_t>(key >> 32);
            const int fd = static_cast<int>(static_cast<uint32_t>(key));
            fiber& f = *fibers_[index];
            if (f.waiting && f.fd == fd) {
                f.came = events[i].events & f.wanted;
                if (f.came == 0) continue;
                f.waiting = false;
                ready_.push_back(&f);
            } else if (f.watched_fd == fd && !f.waiting) {
                // Nobody waits for it now: level-triggered, it would come back at every wait.
                forget(f);
            }
        }
        const long long now = now_ns();
        if (now >= earliest_ns_) wake_expired(now);
    }
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

size_t fiber_loop_count(size_t jobs)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    size_t cores = sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<size_t>(CPU_COUNT(&set)) : 0;
    if (cores == 0) cores = std::max(1u, std::thread::hardware_concurrency());
    // A loop with few ports wakes for each byte of each alone: its CPU
    // goes on waking up. With a few dozen, one wake-up serves several.
    constexpr size_t ports_per_loop = 32;
    return std::max<size_t>(1, std::min({(jobs + ports_per_loop - 1) / ports_per_loop, cores, size_t{16}}));
}

}  // namespace host
